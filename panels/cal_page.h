#pragma once

#include "panels/page.h"


class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

// CAL: RF calibration and tone tests (tab hidden). Every control sends one
// short command to the CONFIG page's target; channel and power go to the
// TEST page's target instead. Nothing waits for a reply.
class CalPage : public Page {
    Q_OBJECT
public:
    CalPage(PageContext &context, QWidget *parent = nullptr);

    // The carrier toggle's next step: true means the next tick sends carrier
    // off. Kept across stop and restart so the alternation carries on.
    bool pttTogglePhase() const { return pttTogglePhase_; }

public slots:
    void carrierOn();               // `PTT_ON`, `Button33`
    void carrierOff();              // `PTT_OFF`
    void carrierOnWithPreamble();   // `Button21`
    void carrierWithPn9Deviation(); // `Button24`
    void toggleCarrier();           // `pttrepete`: starts or stops `Timer2`
    void stepCarrierToggle();       // a tick of `Timer2`
    void setChannel();              // `Button32`
    void setPower();                // `Pot` chosen
    void showCarrierOffset();       // `XtalTune` moved
    void flashCarrierOffset();      // `Button18`
    void sweepFrequency();          // `Button1`
    void sweepChannels();           // `Button2`
    void readTone();                // `Button6`
    void playTone697();             // `Button7`
    void playTone1209();            // `Button13`
    void playTone1633();            // `Button15`
    void stopTone();                // `Button12`
    void playTone();                // `Button29`: the frequency in `nTom`

protected:
    void buildControls() override;

private:
    // Everything goes to the main target but channel and power, which
    // follow the TEST page's target.
    void sendToMainTarget(const QByteArray &request);
    void showToggle(bool running);

    QPushButton *pttToggleButton_ = nullptr;
    QComboBox *channelList_ = nullptr;
    QComboBox *powerList_ = nullptr;
    QSlider *xtalTune_ = nullptr;
    QLineEdit *carrierOffsetEdit_ = nullptr;
    QCheckBox *band460Check_ = nullptr;
    QComboBox *toneList_ = nullptr;
    QTimer *pttToggleTimer_ = nullptr;
    bool pttTogglePhase_ = true;
};
