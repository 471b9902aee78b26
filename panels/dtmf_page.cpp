#include "panels/dtmf_page.h"

#include <QGridLayout>

DtmfPage::DtmfPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("DTMF"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->setRowStretch(0, 1);
}
