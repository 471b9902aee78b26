#include "panels/gpio_page.h"

#include <QComboBox>
#include <QGridLayout>

GpioPage::GpioPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("TabSheet4"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeAddressCombo(QStringLiteral("IDGPIO")), 0, 0);
    grid->setRowStretch(1, 1);
}
