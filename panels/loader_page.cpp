#include "panels/loader_page.h"

#include "panels/encryption_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QVBoxLayout>

LoaderPage::LoaderPage(PageContext &context, QWidget *parent)
    : Page(QStringLiteral("TabSheet2"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeAddressCombo(QStringLiteral("IDFLASH")), 0, 0);
    auto *painelC = new EncryptionPanel(context, this);
    connect(painelC, &EncryptionPanel::conversionStarting, this, [this] {
        if (auto *bar = findChild<QProgressBar *>(QStringLiteral("andamento")))
            bar->setValue(0);
    });
    grid->addWidget(painelC, 1, 0);
    grid->setRowStretch(2, 1);
}
