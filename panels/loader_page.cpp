#include "panels/loader_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

LoaderPage::LoaderPage(PageContext &context, QWidget *parent)
    : Page(QStringLiteral("TabSheet2"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeAddressCombo(QStringLiteral("IDFLASH")), 0, 0);
    QGroupBox *painelC = makeGroup(QStringLiteral("PainelC"), QStringLiteral("Critografia"));
    auto *crypt = new QVBoxLayout(painelC);
    crypt->addWidget(makeCheck(QStringLiteral("CPUL0xx"), QStringLiteral("CPU STM32L0xx"), false, painelC));
    grid->addWidget(painelC, 1, 0);
    grid->setRowStretch(2, 1);
}
