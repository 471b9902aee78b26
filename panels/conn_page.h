#pragma once

#include "core/app_settings.h"
#include "panels/page.h"

class QComboBox;
class QPushButton;
class GatewayPanel;
class PortListBox;

// CONN: the serial link ("Comm Port" group), the display options shown as
// check boxes, and the gateway list with the TCP link.
class ConnPage : public Page {
    Q_OBJECT
public:
    ConnPage(PageContext &context, QWidget *parent = nullptr);

    // The serial port's current settings; the page loads them from the
    // settings file as it is built, and the lists then show them.
    void loadSettings(const SerialSettings &settings);
    const SerialSettings &settings() const { return settings_; }
    GatewayPanel *gateways() const { return gateways_; }

    // Throws HandlerError when the list cannot take the focus (hidden or
    // disabled), as the platform does.
    void focusPortList();

public slots:
    void toggleSerialLink(); // `Terminal`
    void takeTypedPort();    // a port chosen or typed in `Porta`
    void changeBaudRate();   // `BaudRate`
    void enterPortList();    // the user enters `Porta`
    void changeLanguage();   // a language chosen in `Idioma`: shown at once and stored

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Opening with `Terminal` starts a fresh session in the terminal pane;
    // moving an open link to another port keeps what the pane shows.
    enum class TerminalText { Clear, Keep };

    void fillPortList();
    void showSettings();
    void openSerial(TerminalText terminalText);
    // `Idioma` shows the language the window is in.
    void showLanguage();

    SerialSettings settings_;
    QPushButton *terminal_;
    PortListBox *porta_;
    QComboBox *baudRate_;
    QComboBox *language_;
    GatewayPanel *gateways_;
};
