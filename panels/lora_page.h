#pragma once

#include "decode/panel_replies.h"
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

private:
    void send(const QByteArray &request, bool awaitReply);
    void followTarget(int index);

    QComboBox *loraId_;
    QComboBox *power_;
    QComboBox *bandwidth_;
    QComboBox *spreadingFactor_;
    QComboBox *codingRate_;
    QCheckBox *fsk_;
    QComboBox *deviceClass_;
    QComboBox *window_;
};
