#pragma once

#include "panels/page.h"

// CAL: RF calibration and tone tests (tab hidden).
class CalPage : public Page {
    Q_OBJECT
public:
    CalPage(PageContext &context, QWidget *parent = nullptr);
};
