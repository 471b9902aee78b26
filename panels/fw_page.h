#pragma once

#include "panels/page.h"

#include <cstdint>

enum class ViralUpdateStep : uint8_t;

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
    int memoryAddress() const { return memoryAddress_; }
    int channelTime() const { return channelTime_; }

public slots:
    void commitMemoryAddress();    // leaving `End_mem`
    void readMemory();             // `Button19`, "le flash"
    void readMemoryAsReceived();   // `Button20`, "le flash 251"
    void commitChannelTime();      // leaving `xTempoC`
    void changeChannelTimed();     // `Button34`
    void changeChannel();          // `Button35`
    void changeChannelViaMaster(); // `Button36`
    void startViralUpdate();       // `Button62`
    void queryViralUpdate();       // `Button63`
    void cancelViralUpdate();      // `Button64`
    void queryFirmwareCrc();       // `Button65`

protected:
    void buildControls() override;

private:
    void sendMemoryRead(bool printedAsReceived);
    void sendViralUpdate(ViralUpdateStep step);

    QComboBox *memoryTypeList_ = nullptr;
    QComboBox *registerList_ = nullptr;
    QLineEdit *memoryAddressEdit_ = nullptr;
    QComboBox *channelTargetList_ = nullptr;
    QComboBox *channelDestinationList_ = nullptr;
    QComboBox *channelList_ = nullptr;
    QComboBox *returnChannelList_ = nullptr;
    QLineEdit *channelTimeEdit_ = nullptr;
    int memoryAddress_ = 0;
    int channelTime_ = 60;
};
