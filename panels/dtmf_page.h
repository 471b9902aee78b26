#pragma once

#include "panels/page.h"

class QLineEdit;

// DTMF: the radio's telephone-line interface (tab hidden). Every button
// sends command 111 with a sub-command to the main target.
class DtmfPage : public Page {
    Q_OBJECT
public:
    DtmfPage(PageContext &context, QWidget *parent = nullptr);

public slots:
    void takeLineOffHook();      // `Button40`
    void putLineOnHook();        // `Button41`
    // `Button42`..`Button57`: the key's code is its keypad position, row by
    // row from "1" (0) to "D" (15).
    void sendKey(int keyCode);
    void sendSilence();          // `Button58`
    void selectContinuousTone(); // `Button59`
    void selectPulsedTone();     // `Button60`
    void sendDigitString();      // `Button61`: the text of `sDTMF`

protected:
    void buildControls() override;

private:
    void sendToMainTarget(const QByteArray &request);

    QLineEdit *dtmfDigitsEdit_ = nullptr;
};
