#pragma once

#include "panels/page.h"

// LOADER: firmware loading and programming, slots and upgrades, encryption group.
class LoaderPage : public Page {
    Q_OBJECT
public:
    LoaderPage(PageContext &context, QWidget *parent = nullptr);
};
