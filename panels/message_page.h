#pragma once

#include "panels/page.h"

// Mensagem: free-text LoRa messages.
class MessagePage : public Page {
    Q_OBJECT
public:
    MessagePage(PageContext &context, QWidget *parent = nullptr);
};
