#pragma once

#include "panels/page.h"

// FW: memory reads and channel changes (tab hidden).
class FwPage : public Page {
    Q_OBJECT
public:
    FwPage(PageContext &context, QWidget *parent = nullptr);
};
