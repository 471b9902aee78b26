#include "panels/gateway_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

GatewayPanel::GatewayPanel(PageContext &context, QWidget *parent)
    : Page(QStringLiteral("GatewayPanel"), context, parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableWidget(2, 3, this);
    grid_->setObjectName(QStringLiteral("UdpSearchStringGrid"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 133);
    grid_->setColumnWidth(1, 139);
    grid_->setColumnWidth(2, 64);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    layout->addWidget(grid_, 0, 0, 1, 3);
    layout->addWidget(makeButton(QStringLiteral("Button16"), QStringLiteral("LIST RADIOS")), 1, 0);
    layout->addWidget(makeButton(QStringLiteral("Button17"), QStringLiteral("ALTER IP/PORT")), 1, 1);
    layout->addWidget(makeButton(QStringLiteral("Conectar"), QStringLiteral("CONNECT")), 1, 2);
}

void GatewayPanel::closeTcp()
{
}
