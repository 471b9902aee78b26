#pragma once

#include "protocol/lora_gpio_replies.h"
#include "panels/page.h"

#include <cstdint>

class QComboBox;

// TRANSP: the command number a radio uses in transparent mode.
class TranspPage : public Page {
    Q_OBJECT
public:
    TranspPage(PageContext &context, QWidget *parent = nullptr);

    // Reply 193 with byte 4 = 1 and byte 3 = 1: the transparent command.
    void showClassReply(const ClassReply &reply);

public slots:
    void readTransparentCommand();  // `Button159` "VERIF"
    void writeTransparentCommand(); // `Button158` "CONFIG"

protected:
    void buildControls() override;

private:
    void send(const QByteArray &request, bool awaitReply);
    void followTarget(int index);

    QComboBox *transpId_ = nullptr;
    QComboBox *command_ = nullptr;
    // What the target list starts from when the page is first shown.
    int targetAtBuild_ = 0;
};
