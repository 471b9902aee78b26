#pragma once

#include "panels/page.h"

// LORA: LoRa modulation parameters and device class.
class LoraPage : public Page {
    Q_OBJECT
public:
    LoraPage(PageContext &context, QWidget *parent = nullptr);
};
