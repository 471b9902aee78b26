#pragma once

#include "panels/page.h"

// DTMF: line hook, keypad and digit strings (tab hidden).
class DtmfPage : public Page {
    Q_OBJECT
public:
    DtmfPage(PageContext &context, QWidget *parent = nullptr);
};
