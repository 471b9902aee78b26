#include "panels/link_quality_window.h"

#include "panels/link_test_tab.h"
#include "panels/mesh_tab.h"
#include "session/mesh_survey.h"
#include "widgets/translated_text.h"

#include <QCloseEvent>
#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

LinkQualityWindow::LinkQualityWindow(RadioSession &session, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LinkQuality"));
    TranslatedText::setWindowTitle(this, "LinkQualityWindow", QT_TR_NOOP("Qualidade do enlace"));
    setModal(false);
    setSizeGripEnabled(true);
    // A window of its own beside the main one, with the frame's usual
    // buttons (a dialog's frame would give it only a close button).
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    tabs_ = new QTabWidget(this);
    linkTest_ = new LinkTestTab(session, tabs_);
    mesh_ = new MeshTab(session, tabs_);
    tabs_->addTab(linkTest_, QString());
    tabs_->addTab(mesh_, QString());
    TranslatedText::setTabText(tabs_, 0, "LinkQualityWindow", QT_TR_NOOP("Teste de enlace"));
    TranslatedText::setTabText(tabs_, 1, "LinkQualityWindow", QT_TR_NOOP("Malha"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_);
    resize(1100, 680);

    connect(linkTest_, &LinkTestTab::runningChanged, mesh_, &MeshTab::setLinkBusy);
    connect(mesh_, &MeshTab::runningChanged, linkTest_, &LinkTestTab::setSurveyBusy);
}

LinkQualityWindow::~LinkQualityWindow() = default;

void LinkQualityWindow::setStartTarget(int target, std::optional<int> relay)
{
    if (!linkTest_->running())
        linkTest_->setTarget(target, relay);
}

void LinkQualityWindow::changeEvent(QEvent *event)
{
    // The window answers the change itself, so it follows the language
    // whoever owns it (the main window's walk covers it too; a second pass
    // finds nothing left to change).
    if (event->type() == QEvent::LanguageChange)
        TranslatedText::retranslate(this);
    QDialog::changeEvent(event);
}

void LinkQualityWindow::closeEvent(QCloseEvent *event)
{
    linkTest_->stopTest();
    mesh_->stopSurvey();
    QDialog::closeEvent(event);
}
