#include "panels/lora_page.h"

#include <QComboBox>
#include <QGridLayout>

LoraPage::LoraPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("FSK_ck"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeAddressCombo(QStringLiteral("LORAID")), 0, 0);
    grid->addWidget(makeCombo(QStringLiteral("TCB_canal_lora")), 1, 0);
    grid->setRowStretch(2, 1);
}
