#pragma once

#include "core/app_settings.h"
#include "panels/page.h"

class QComboBox;
class QPushButton;
class GatewayPanel;

// CONN: the serial link ("Comm Port" group), the display options shown as
// check boxes, and the gateway list with the TCP link.
class ConnPage : public Page {
    Q_OBJECT
public:
    ConnPage(PageContext &context, QWidget *parent = nullptr);

    // The serial port's current settings; FormCreate loads them from the
    // settings file and the lists then show them.
    void loadSettings(const SerialSettings &settings);
    const SerialSettings &settings() const { return settings_; }
    GatewayPanel *gateways() const { return gateways_; }

    void focusPortList();

public slots:
    void TerminalClick();
    void PortaChange();
    void BaudRateChange();
    void PortaEnter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPortList();
    void showSettings();
    void openSerial();

    SerialSettings settings_;
    QPushButton *terminal_;
    QComboBox *porta_;
    QComboBox *baudRate_;
    GatewayPanel *gateways_;
};
