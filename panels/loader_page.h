#pragma once

#include "firmware/flash_programmer.h"
#include "panels/page.h"

#include <QString>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// LOADER: choosing and programming a firmware file over the link, the
// firmware CRC, slot activation, bank erase and automatic-upgrade commands.
// It also hosts the encryption group `PainelC`.
//
// A programming run is event-driven: each record is sent, and the run moves
// on when the acknowledgement check (inside the decoder) or `Timer_ACK` ends
// the wait. The window stays live throughout, and nothing is left waiting on
// the stack when the window closes mid-run.
class LoaderPage : public Page {
    Q_OBJECT
public:
    static constexpr int kAckTimeoutMs = 3000;

    LoaderPage(PageContext &context, QWidget *parent = nullptr);
    ~LoaderPage() override;

    // How long a record waits for its acknowledgement (tests shorten it).
    void setAckTimeout(int ms) { ackTimeoutMs_ = ms; }
    int ackTimeout() const { return ackTimeoutMs_; }

    // `AbreArq`: returns the chosen path, or an empty string when cancelled.
    // Tests replace the modal dialog here.
    std::function<QString()> chooseFile;

    bool running() const { return runActive_; }
    QString programmingSource() const { return source_; }
    uint32_t programTotalBytes() const { return programTotalBytes_; }
    int32_t crcValue() const { return crc_; }

signals:
    // A run has ended; `failed` as the final line says.
    void programmingFinished(bool failed);

public slots:
    void OpenFileClick();
    void CRCExit();
    void programaClick();
    void CANCELAClick();
    void Timer_ACKTimer();
    void IDFLASHChange();

    void Button9Click();
    void Button26Click();
    void Button27Click();
    void Button28Click();
    void Button5Click();
    void Button10Click();
    void Button11Click();
    void Button8Click();
    void Button3Click();

private:
    QString ChooseWithDialog();
    void ProgrammerAckCheck(uint8_t *work, int count);
    void advance(FlashProgrammer::Step step);
    void sendRecord();
    void attemptEnded();
    void finishRun();
    void setRunControls(bool enabled);
    void updateRunInfo();
    int flashTarget() const;
    // `CPUL0xx` of the encryption group, read by the pre-scan and the programmer.
    bool cpuL0xxTicked() const;
    void sendSlotCommand(uint8_t slot);
    void sendUpgradeCommand(uint8_t subCode);

    QComboBox *idFlash_ = nullptr;
    QPushButton *openFile_ = nullptr;
    QPushButton *programa_ = nullptr;
    QProgressBar *andamento_ = nullptr;
    QLabel *runInfo_ = nullptr;
    QLineEdit *crcEdit_ = nullptr;
    QTimer *ackTimer_ = nullptr;

    FlashProgrammer programmer_;
    QString source_;
    uint32_t programTotalBytes_ = 0;
    int32_t crc_ = 0;
    int ackTimeoutMs_ = kAckTimeoutMs;
    bool runActive_ = false;
    bool awaitingAck_ = false;
};
