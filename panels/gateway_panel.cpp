#include "panels/gateway_panel.h"

#include "widgets/error_box.h"
#include "core/handler_error.h"
#include "core/text_sink.h"
#include "link/gateway_discovery.h"
#include "link/tcp_link.h"
#include "session/link_controller.h"
#include "session/radio_session.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

namespace {

bool EndsEditing(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// The last word on editing: the titles row and the MAC column never get an
// editor, whatever opened it (a Tab out of a PORT cell moves to the next
// MAC cell). Enter and Esc typed into an editor are reported once the editor
// has taken them (Enter keeps the text, Esc drops it).
class GatewayCellDelegate : public QStyledItemDelegate {
public:
    GatewayCellDelegate(std::function<void(int)> endKey, QObject *parent)
        : QStyledItemDelegate(parent), endKey_(std::move(endKey))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (index.row() == 0 || index.column() == 0)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

protected:
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
        const bool taken = QStyledItemDelegate::eventFilter(editor, event);
        if (EndsEditing(key))
            endKey_(key);
        return taken;
    }

private:
    std::function<void(int)> endKey_;
};

} // namespace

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
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setItemDelegate(new GatewayCellDelegate([this](int key) { gridKeyPressed(key); }, grid_));
    grid_->installEventFilter(this);
    // The three buttons start with the gateways' English command names, in
    // every language; once used, CONNECT becomes the Portuguese word for
    // what it does next, and that follows the language.
    conectar_ = makeButton(QStringLiteral("Conectar"), QStringLiteral("CONNECT"));
    QPushButton *list = makeButton(QStringLiteral("Button16"), QStringLiteral("LIST RADIOS"));
    QPushButton *alter = makeButton(QStringLiteral("Button17"), QStringLiteral("ALTER IP/PORT"));
    layout->addWidget(grid_, 0, 0, 1, 3);
    layout->addWidget(list, 1, 0);
    layout->addWidget(alter, 1, 1);
    layout->addWidget(conectar_, 1, 2);

    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { cellSelected(column, row); });
    // The grid's editor is a child of the grid: leaving the grid means the
    // focus went to a widget outside both.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (ownsFocusOf(old) && !ownsFocusOf(now))
            gridLeft();
    });
    // The titles row is current, as in a fresh grid; nothing is editable yet.
    setEditableSet(false);
    grid_->setCurrentCell(0, 0);
    // The gateways' own field names, in every language.
    const char *titles[] = {"MAC Address", "IP Address", "PORT"};
    for (int column = 0; column < 3; ++column)
        setCellText(0, column, QLatin1String(titles[column]));

    connect(list, &QPushButton::clicked, this, &GatewayPanel::listGateways);
    connect(alter, &QPushButton::clicked, this, &GatewayPanel::changeGatewayAddress);
    connect(conectar_, &QPushButton::clicked, this, &GatewayPanel::toggleTcpLink);
    connect(ctx.discovery, &GatewayDiscovery::datagramArrived, this, &GatewayPanel::showDiscoveryReply);
    LinkController &links = ctx.session.links();
    connect(&links, &LinkController::linkError, this, [this](RadioLink *link, const LinkError &error) {
        if (link->transport() != RadioLink::Transport::Tcp || error.kind != LinkError::Kind::OpenFailed)
            return;
        setCaption(conectar_, QT_TR_NOOP("CONECTAR"));
        ErrorBox::show(error.detail);
    });
    // A gateway that hung up leaves nothing to disconnect: the button offers
    // to connect again (the pane already says "TCP/IP Desconectado").
    connect(&links, &LinkController::linkClosed, this, [this](RadioLink *link, const LinkEnd &why) {
        if (link->transport() != RadioLink::Transport::Tcp || why.cause == LinkEnd::Cause::Closed)
            return;
        setCaption(conectar_, QT_TR_NOOP("CONECTAR"));
        if (why.cause == LinkEnd::Cause::Failed)
            ErrorBox::show(why.detail);
    });
}

GatewayPanel::~GatewayPanel()
{
    // Children are deleted after this, moving the focus on the way.
    disconnect(focusWatch_);
}

bool GatewayPanel::ownsFocusOf(const QWidget *widget) const
{
    return widget && (widget == grid_ || grid_->isAncestorOf(widget));
}

void GatewayPanel::setEditableSet(bool editable)
{
    grid_->setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    grid_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    // Browsing follows the thumb while it is dragged; editing does not.
    grid_->verticalScrollBar()->setTracking(!editable);
    const QModelIndex current = grid_->currentIndex();
    if (current.isValid())
        grid_->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect
                                                     | (editable ? QItemSelectionModel::NoUpdate
                                                                 : QItemSelectionModel::Rows));
}

int GatewayPanel::selectedRow() const
{
    return qMax(0, grid_->currentRow());
}

QString GatewayPanel::cellText(int row, int column) const
{
    const QTableWidgetItem *item = grid_->item(row, column);
    return item ? item->text() : QString();
}

void GatewayPanel::setCellText(int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grid_->item(row, column))
        item->setText(text);
    else
        grid_->setItem(row, column, new QTableWidgetItem(text));
}

void GatewayPanel::listGateways()
{
    Guarded([&] {
        discoveryReplyCount_ = 0;
        listed_.clear();
        fullReported_ = false;
        grid_->setRowCount(2);
        for (int column = 0; column < grid_->columnCount(); ++column)
            setCellText(1, column, QString());
        // A port that cannot be had ends the listing here, the grid emptied.
        ctx.discovery->activate();
        ctx.discovery->broadcast(GatewayDiscovery::discoveryRequest());
    });
}

void GatewayPanel::changeGatewayAddress()
{
    Guarded([&] {
        discoveryReplyCount_ = 0;
        listed_.clear();
        fullReported_ = false;
        const int row = selectedRow();
        const std::optional<QByteArray> request
            = BuildAddressChangeRequest(cellText(row, 0), cellText(row, 1), cellText(row, 2));
        if (!request) {
            ctx.terminal.addLine(tr("ALTER IP/PORT não enviado: MAC, IP e PORT passam de %1 bytes")
                                         .arg(GatewayDiscovery::AddressChangeCapacity));
            return;
        }
        ctx.discovery->broadcast(*request);
    });
}

void GatewayPanel::showDiscoveryReply(const QByteArray &datagram)
{
    Guarded([&] {
        const std::optional<GatewayReply> reply = ParseDiscoveryReply(datagram);
        if (!reply)
            return;
        switch (listed_.add(*reply)) {
        case GatewayList::Outcome::Repeated:
            return;
        case GatewayList::Outcome::Full:
            if (!fullReported_) {
                fullReported_ = true;
                ctx.terminal.addLine(tr("Mais de %1 gateways responderam: os demais não foram listados")
                                             .arg(GatewayList::MaxGateways));
            }
            return;
        case GatewayList::Outcome::Listed:
            break;
        }
        const int row = ++discoveryReplyCount_;
        if (grid_->rowCount() <= row)
            grid_->setRowCount(row + 1);
        setCellText(row, 0, reply->mac);
        setCellText(row, 1, reply->ip);
        setCellText(row, 2, reply->port);
        grid_->setRowCount(grid_->rowCount() + 1);
    });
}

void GatewayPanel::toggleTcpLink()
{
    Guarded([&] {
        LinkController &links = ctx.session.links();
        TcpLink &tcp = links.tcp();
        const int row = selectedRow();
        // Even to disconnect: a row that names another gateway is refused
        // while connected.
        tcp.setHost(cellText(row, 1));
        tcp.setPort(ParseInteger(cellText(row, 2)));
        if (tcp.isUp()) {
            setCaption(conectar_, QT_TR_NOOP("CONECTAR"));
            tcp.close();
            return;
        }
        setCaption(conectar_, QT_TR_NOOP("DESCONECTAR"));
        // The serial link closes at once, before the connection is known to
        // succeed.
        links.connectTcp(tcp.host(), tcp.port());
        emit serialLinkClosed();
    });
}

void GatewayPanel::cellSelected(int column, int row)
{
    setEditableSet(column != 0 && row != 0);
}

void GatewayPanel::gridKeyPressed(int key)
{
    if (!EndsEditing(key))
        return;
    setEditableSet(false);
    if (grid_->currentRow() >= 0)
        grid_->setCurrentCell(grid_->currentRow(), 0);
}

void GatewayPanel::gridLeft()
{
    setEditableSet(false);
}

bool GatewayPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress)
        gridKeyPressed(static_cast<QKeyEvent *>(event)->key());
    return Page::eventFilter(watched, event);
}
