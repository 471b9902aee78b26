#include "panels/config_page.h"

#include "core/shared_state.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

ConfigPage::ConfigPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Rede"), context, parent)
{
    auto *grid = new QGridLayout(this);
    QComboBox *id = makeAddressCombo(QStringLiteral("ID"));
    grid->addWidget(new QLabel(QStringLiteral("ID"), this), 0, 0);
    grid->addWidget(id, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("NET"), this), 1, 0);
    grid->addWidget(makeAddressCombo(QStringLiteral("NET")), 1, 1);
    grid->addWidget(makeButton(QStringLiteral("GravaIDUnica"), QStringLiteral("UNIQUE ID WRITE")), 2, 0, 1, 2);
    grid->addWidget(makeLabel(QStringLiteral("Label6"), QStringLiteral("Protocolo")), 3, 0);
    grid->addWidget(makeCombo(QStringLiteral("Protocolo")), 3, 1);
    grid->addWidget(makeLabel(QStringLiteral("Label33"), QStringLiteral("Velocidade")), 4, 0);
    grid->addWidget(makeCombo(QStringLiteral("Velocidade")), 4, 1);
    grid->addWidget(makeGroup(QStringLiteral("GroupBox8"), QStringLiteral("CONFIG BIN")), 5, 0, 1, 2);
    grid->addWidget(makeLabel(QStringLiteral("Label12"), QStringLiteral("Gravar  Flash")), 6, 0);
    grid->addWidget(makeButton(QStringLiteral("bInfos"), QStringLiteral("INFOS")), 6, 1);
    grid->setRowStretch(7, 1);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("Status"));
    status->setSizeGripEnabled(false);
    grid->addWidget(status, 8, 0, 1, 2);
    connect(&ctx.state, &SharedState::statusTextChanged, status, [status](const QString &text) {
        if (text.isEmpty())
            status->clearMessage();
        else
            status->showMessage(text);
    });
    // `ID` is the main target: its change is copied into the other pages' lists.
    connect(id, &QComboBox::currentIndexChanged, &ctx.state, &SharedState::setTargetId);
}
