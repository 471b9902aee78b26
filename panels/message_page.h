#pragma once

#include "panels/page.h"

#include <QStringListModel>

class QComboBox;
class QLineEdit;

// Mensagem: sends a free-text message with a chosen command number.
class MessagePage : public Page {
    Q_OBJECT
public:
    MessagePage(PageContext &context, QWidget *parent = nullptr);

public slots:
    void sendMessage(); // `BT_EnviarLoRa` "Enviar"

protected:
    void buildControls() override;

private:
    QComboBox *address_ = nullptr;
    QComboBox *command_ = nullptr;
    QLineEdit *message_ = nullptr;
    // "1".."2047": no other list starts at 1, so this one is not shared.
    QStringListModel addressModel_;
};
