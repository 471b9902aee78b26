#pragma once

#include "protocol/lora_gpio_replies.h"
#include "panels/page.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;

// GPIO: reads, writes and configures the radio's general-purpose pins.
class GpioPage : public Page {
    Q_OBJECT
public:
    GpioPage(PageContext &context, QWidget *parent = nullptr);

    // Reply 194 while a panel read waits: a pin's level or analogue value,
    // or its configuration.
    void showGpioReply(const GpioReply &reply);

public slots:
    void readPin();         // `Button149` "LE PINO"
    void readPinConfig();   // `Button150` "VERIF PINO"
    void writePin();        // `Button151` "ESCREVE PINO"
    void configurePin();    // `Button156` "CONFIG PINO"

protected:
    void buildControls() override;

private:
    void send(const QByteArray &request);
    void followTarget(int index);

    QComboBox *idGpio_ = nullptr;
    QComboBox *pin_ = nullptr;
    QComboBox *pull_ = nullptr;
    QComboBox *mode_ = nullptr;
    QComboBox *level_ = nullptr;
    QLineEdit *adValue_ = nullptr;
    QCheckBox *error_ = nullptr;
    // What the target list starts from when the page is first shown.
    int targetAtBuild_ = 0;
};
