#pragma once

#include "panels/page.h"

// TRANSP: transparent-mode command.
class TranspPage : public Page {
    Q_OBJECT
public:
    TranspPage(PageContext &context, QWidget *parent = nullptr);
};
