#pragma once

#include "protocol/lora_gpio_replies.h"
#include "panels/page.h"

#include <cstdint>

class QCheckBox;
class QComboBox;

// LORA: LoRa modulation parameters and device class.
class LoraPage : public Page {
    Q_OBJECT
public:
    LoraPage(PageContext &context, QWidget *parent = nullptr);

    // Reply 214 while a panel read waits: the radio's modulation parameters.
    void showLoraReply(const LoraReply &reply);
    // Reply 193 with byte 4 = 1 and byte 3 = 0: the device class.
    void showClassReply(const ClassReply &reply);

public slots:
    void readLora();   // `Button38` "LE LORA"
    void writeLora();  // `Button37` "PROGRAMA LORA"
    void writeClass(); // `Button71` "PROGRAMA CLASSE"
    void readClass();  // `Button157` "VERIFICA CLASSE"

protected:
    void buildControls() override;

private:
    void send(const QByteArray &request, bool awaitReply);
    void followTarget(int index);

    QComboBox *loraId_ = nullptr;
    QComboBox *power_ = nullptr;
    QComboBox *bandwidth_ = nullptr;
    QComboBox *spreadingFactor_ = nullptr;
    QComboBox *codingRate_ = nullptr;
    QCheckBox *fsk_ = nullptr;
    QComboBox *deviceClass_ = nullptr;
    QComboBox *window_ = nullptr;
    // What the target list starts from when the page is first shown.
    int targetAtBuild_ = 0;
};
