#include "panels/message_page.h"

#include <QComboBox>
#include <QGridLayout>

MessagePage::MessagePage(PageContext &context, QWidget *parent)
    : Page(QStringLiteral("TS_LoRaTESTE"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeCombo(QStringLiteral("CB_IDLoRaMSG")), 0, 0);
    grid->addWidget(makeCombo(QStringLiteral("CB_LoRaMSG_CMD")), 1, 0);
    grid->setRowStretch(2, 1);
}
