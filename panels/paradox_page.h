#pragma once

#include "panels/page.h"

#include <cstdint>

class QComboBox;
class QLineEdit;

enum class AlarmPanelRequest;

// PARADOX: the alarm-panel bridge (tab hidden). Each button tunnels one
// panel message through the radio chosen in `PID` and turns the column
// header on, so the panel's answer is printed under it.
class ParadoxPage : public Page {
    Q_OBJECT
public:
    ParadoxPage(PageContext &context, QWidget *parent = nullptr);

    uint16_t panelPcPassword() const { return panelPcPassword_; }

public slots:
    void commitPassword();   // leaving `psenha`
    void login();            // `Button67`
    void sendCommand();      // `Button68`: the action of `pAction` with the argument of `p0a32`
    void readSystemStatus(); // `Button69`
    void readZoneStatus();   // `Button70`

protected:
    void buildControls() override;

private:
    // Reads `psenha` as a decimal number, keeps its low 16 bits as the
    // panel's PC password and shows the number back. Throws HandlerError
    // when the text is not a number.
    void loadPassword();
    void send(AlarmPanelRequest request);

    QComboBox *panelRadioList_ = nullptr;
    QLineEdit *pcPasswordEdit_ = nullptr;
    QComboBox *actionList_ = nullptr;
    QComboBox *argumentList_ = nullptr;
    // What `psenha` starts with (the settings file's one to four digits).
    QString passwordAtStart_;
    uint16_t panelPcPassword_ = 0;
};
