#include "panels/cal_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QSlider>

CalPage::CalPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Debug"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeCombo(QStringLiteral("Canal1")), 0, 0);
    QComboBox *pot = makeCombo(QStringLiteral("Pot"));
    pot->setPlaceholderText(QStringLiteral("Power"));
    grid->addWidget(pot, 0, 1);
    auto *xtal = new QSlider(Qt::Horizontal, this);
    xtal->setObjectName(QStringLiteral("XtalTune"));
    grid->addWidget(xtal, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
}
