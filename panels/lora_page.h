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
    void FillLoraFromReply(const LoraReply &reply);
    // Reply 193 with byte 4 = 1 and byte 3 = 0: the device class.
    void FillClassFromReply(const ClassReply &reply);

public slots:
    void Button38Click();  // "LE LORA"
    void Button37Click();  // "PROGRAMA LORA"
    void Button71Click();  // "PROGRAMA CLASSE"
    void Button157Click(); // "VERIFICA CLASSE"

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
