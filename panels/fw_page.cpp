#include "panels/fw_page.h"

#include <QComboBox>
#include <QGridLayout>

FwPage::FwPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("FIRMWARE"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeAddressCombo(QStringLiteral("IDCanal")), 0, 0);
    grid->addWidget(makeAddressCombo(QStringLiteral("IDCanal1")), 0, 1);
    grid->addWidget(makeCombo(QStringLiteral("Canal2")), 1, 0);
    grid->addWidget(makeCombo(QStringLiteral("Canal3")), 1, 1);
    grid->setRowStretch(2, 1);
}
