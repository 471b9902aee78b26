#pragma once

#include "firmware/flash_programmer.h"
#include "protocol/firmware_requests.h"
#include "panels/page.h"

#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

class EncryptionPanel;
class ProductionStation;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// LOADER: choosing and programming a firmware file over the link, the
// firmware CRC, slot activation, bank erase and automatic-upgrade commands.
// It also hosts the encryption group `PainelC`, hidden until a service key
// sequence asks for it.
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

    // The service key sequence "wq4" in `Rx`: shows the encryption group
    // (at once, or as the page is first shown).
    void showEncryptionGroup();

signals:
    // A run has ended; `failed` as the final line says.
    void programmingFinished(bool failed);

public slots:
    void openFirmwareFile();   // `OpenFile`
    void normalizeTypedCrc();  // leaving `CRC`
    void startProgramming();   // `programa`
    void cancelProgramming();  // `CANCELA`
    void shareFlashTarget();   // the user's choice in `IDFLASH`
    void activateSlot(FirmwareRequests::SlotAction action);
    void eraseBank();          // "Apaga Banco"
    void controlUpgrade(FirmwareRequests::UpgradeAction action);
    // "Estação de produção" (`bEstacao`): the production station dialog.
    void openProductionStation();

protected:
    void buildControls() override;
    void changeEvent(QEvent *event) override;

private:
    QString chooseWithDialog();
    void runFinished(bool failed);
    void setRunControls(bool enabled);
    // The run information follows the run at a reading pace: at once, then
    // at most every kRunInfoRefreshMs, so a record is never held back by it.
    void runInfoChanged();
    void updateRunInfo();
    void composeRunInfo();
    // The same for the bar (whose new value repaints at once, not at the
    // next turn of the event loop); the last value is always shown.
    void progressChanged(int percent);
    void showProgress(int percent);
    int flashTarget() const;

    QComboBox *targetList_ = nullptr;
    QPushButton *openFileButton_ = nullptr;
    QPushButton *programButton_ = nullptr;
    QCheckBox *coprocessorCheck_ = nullptr;
    EncryptionPanel *encryption_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QLabel *runInfo_ = nullptr;
    QLineEdit *crcEdit_ = nullptr;
    QCheckBox *fastAck_ = nullptr;
    // The settings file's choice at start; the programmer takes it then.
    bool fastAckAtStart_;
    // What `IDFLASH` and the encryption group start from when the page is
    // first shown.
    int flashTargetAtBuild_ = 0;
    bool encryptionGroupShown_ = false;
    QString source_;
    uint32_t programTotalBytes_ = 0;
    int32_t crc_ = 0;
    QTimer runInfoRefresh_;
    bool runInfoDue_ = false;
    QTimer progressRefresh_;
    int progressDue_ = -1; // -1: nothing waiting
    // Made on first use, then kept (closing it only hides it).
    ProductionStation *productionStation_ = nullptr;

public:
    static constexpr int kRunInfoRefreshMs = 100;
};
