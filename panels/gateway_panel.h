#pragma once

#include "panels/page.h"

class QTableWidget;
class QPushButton;

// The gateway list of the CONN page: UDP discovery (LIST RADIOS, ALTER
// IP/PORT) and the TCP link to the selected gateway (CONNECT).
class GatewayPanel : public Page {
    Q_OBJECT
public:
    GatewayPanel(PageContext &context, QWidget *parent = nullptr);

    // Ends the TCP connection, if any (the serial link is about to open).
    void closeTcp();

signals:
    // CONNECT closed the serial link; the CONN page updates its button.
    void serialLinkClosed();

private:
    QTableWidget *grid_;
};
