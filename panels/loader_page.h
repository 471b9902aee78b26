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

// LOADER: choosing and programming a firmware file over the link, the
// firmware CRC, slot activation, bank erase and automatic-upgrade commands.
// It also hosts the encryption group `PainelC`.
//
// The programming run itself belongs to the session (ProgrammingRun); this
// page starts it, cancels it and shows its progress.
class LoaderPage : public Page {
    Q_OBJECT
public:
    LoaderPage(PageContext &context, QWidget *parent = nullptr);
    ~LoaderPage() override;

    // How long a record waits for its acknowledgement (tests shorten it).
    void setAckTimeout(int ms);
    int ackTimeout() const;

    // `AbreArq`: returns the chosen path, or an empty string when cancelled.
    // Tests replace the modal dialog here.
    std::function<QString()> chooseFile;

    bool running() const;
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
    void runFinished(bool failed);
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
    QString source_;
    uint32_t programTotalBytes_ = 0;
    int32_t crc_ = 0;
};
