#pragma once

#include "panels/page.h"

#include <functional>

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

    // Where the channel and power commands go: the TEST page's target list,
    // handed in by the window (without it they follow the main target).
    void setChannelTarget(std::function<int()> target) { channelTarget_ = std::move(target); }

    // The carrier toggle's next step: true means the next tick sends carrier
    // off. Kept across stop and restart so the alternation carries on.
    bool PttTogglePhase() const { return pttTogglePhase_; }

public slots:
    void PTTONClick();
    void PTTOFFClick();
    void Button21Click();
    void Button24Click();
    void pttrepeteClick();
    void Timer2Timer();
    void Button32Click();
    void PotChange();
    void XtalTuneChange();
    void Button18Click();
    void Button1Click();
    void Button2Click();
    void Button6Click();
    void Button7Click();
    void Button13Click();
    void Button15Click();
    void Button12Click();
    void Button29Click();

private:
    int mainTarget() const;
    int channelTarget() const;
    void carrier(uint8_t subCommand, uint8_t p2 = 0);
    void tone(uint8_t subCommand, uint8_t p2, uint8_t p3);
    void showToggle(bool running);

    QPushButton *pttrepete_;
    QComboBox *canal1_;
    QComboBox *pot_;
    QSlider *xtalTune_;
    QLineEdit *tdesvio_;
    QCheckBox *radio460_;
    QComboBox *nTom_;
    QTimer *timer2_;
    bool pttTogglePhase_ = true;
    std::function<int()> channelTarget_;
};
