#include "panels/transp_page.h"

#include <QComboBox>
#include <QGridLayout>

TranspPage::TranspPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("TabSheet1"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeAddressCombo(QStringLiteral("TRANSPID")), 0, 0);
    grid->setRowStretch(1, 1);
}
