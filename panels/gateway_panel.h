#pragma once

#include "link/gateway_discovery.h"
#include "panels/page.h"

class QTableWidget;
class QPushButton;

// The gateway list of the CONN page: UDP discovery (LIST RADIOS, ALTER
// IP/PORT) and the TCP link to the selected gateway (CONNECT).
//
// `UdpSearchStringGrid`: row 0 holds the titles, every later row one gateway,
// and after LIST RADIOS one empty row follows the last gateway. A search
// (LIST RADIOS, or ALTER IP/PORT, which the gateway answers) listens for the
// discovery's listening time; it lists each gateway once and at most
// GatewayList::MaxGateways of them. The grid is
// browsed by whole rows; only the IP and PORT cells of a gateway row can be
// edited (by hand, before ALTER IP/PORT or CONNECT).
class GatewayPanel : public Page {
    Q_OBJECT
public:
    GatewayPanel(PageContext &context, QWidget *parent = nullptr);
    ~GatewayPanel() override;

    // Replies listed since the last LIST RADIOS or ALTER IP/PORT: the next
    // reply fills the row after them.
    int discoveryReplyCount() const { return discoveryReplyCount_; }

public slots:
    void listGateways();         // `Button16` LIST RADIOS
    void changeGatewayAddress(); // `Button17` ALTER IP/PORT
    void toggleTcpLink();        // `Conectar` CONNECT
    void showDiscoveryReply(const QByteArray &datagram);
    void cellSelected(int column, int row);
    void gridKeyPressed(int key);
    void gridLeft();

signals:
    // CONNECT closed the serial link (the link controller did); the CONN
    // page updates its button.
    void serialLinkClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setEditableSet(bool editable);
    int selectedRow() const;
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    bool ownsFocusOf(const QWidget *widget) const;

    QTableWidget *grid_;
    QPushButton *conectar_;
    int discoveryReplyCount_ = 0;
    // The gateways of the running search, and whether the pane has said
    // that more answered than the list takes.
    GatewayList listed_;
    bool fullReported_ = false;
    QMetaObject::Connection focusWatch_;
};
