#pragma once

#include "panels/page.h"

#include <cstdint>

class QComboBox;
class QLineEdit;

// FW: memory reads, channel changes and viral updates (tab hidden). Each
// button sends one frame and waits for nothing.
class FwPage : public Page {
    Q_OBJECT
public:
    FwPage(PageContext &context, QWidget *parent = nullptr);

    // Committed from `End_mem` / `xTempoC` when the user leaves them; the
    // buttons send these, not the text on screen.
    int MemoryAddress() const { return memoryAddress_; }
    int ChannelTime() const { return channelTime_; }

public slots:
    void End_memExit();
    void Button19Click();
    void Button20Click();
    void xTempoCExit();
    void Button34Click();
    void Button35Click();
    void Button36Click();
    void Button62Click();
    void Button63Click();
    void Button64Click();
    void Button65Click();

private:
    void readMemory(uint8_t command);
    void timedChannelChange(uint8_t command);
    void viralUpdate(uint8_t subCommand);

    QComboBox *tipoMem_;
    QComboBox *registro_;
    QLineEdit *endMem_;
    QComboBox *idCanal_;
    QComboBox *idCanal1_;
    QComboBox *canal2_;
    QComboBox *canal3_;
    QLineEdit *xTempoC_;
    int memoryAddress_ = 0;
    int channelTime_ = 60;
};
