#pragma once

#include "panels/page.h"

// GPIO: the radio's GPIO pins.
class GpioPage : public Page {
    Q_OBJECT
public:
    GpioPage(PageContext &context, QWidget *parent = nullptr);
};
