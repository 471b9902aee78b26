#pragma once

#include "panels/page.h"

// CONFIG: read and write a radio's configuration.
class ConfigPage : public Page {
    Q_OBJECT
public:
    ConfigPage(PageContext &context, QWidget *parent = nullptr);
};
