#pragma once

#include "panels/page.h"

class QComboBox;
class QLineEdit;

// Mensagem: sends a free-text message with a chosen command number.
class MessagePage : public Page {
    Q_OBJECT
public:
    MessagePage(PageContext &context, QWidget *parent = nullptr);

public slots:
    void BT_EnviarLoRaClick(); // "Enviar"

private:
    QComboBox *address_;
    QComboBox *command_;
    QLineEdit *message_;
};
