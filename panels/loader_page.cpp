/*
 * Shows the session's programming run and sends the slot, erase and upgrade requests to the radio
 * chosen in the target list. The controls are built later than the page, while the run's signals
 * are connected from the start: what arrives early is either kept in a member until
 * buildControls() or makes the handler call ensureBuilt(). A file is first chosen and scanned,
 * then handed to the run; progress comes back by signals, and runFinished() returns the page to
 * idle. Two single-shot timers hold back the bar and the information line, so that a fast run does
 * not repaint them for every record.
 */
#include "panels/loader_page.h"

#include "panels/production_station.h"
#include "widgets/error_box.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "core/app_settings.h"
#include "core/pending_reply.h"
#include "session/programming_run.h"
#include "session/radio_session.h"
#include "decode/reply_decoder.h"
#include "firmware/crc_text.h"
#include "firmware/hex_pre_scan.h"
#include "protocol/firmware_requests.h"
#include "link/frame_sender.h"
#include "link/serial_link.h"
#include "panels/encryption_panel.h"
#include "widgets/leave_hook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The length of "0x0000", the form the edit starts with.
constexpr int kCrcTypedLength = 6;

// Drops the part of a second and does not carry minutes into hours: 75900 ms gives "01:15" and
// 3725000 ms gives "62:05".
QString MinutesSeconds(qint64 ms)
{
    const qint64 s = ms / 1000;
    return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
}

} // namespace

// No control exists yet at this point. Handlers connected here must check isBuilt() or call
// ensureBuilt() before they touch one.
LoaderPage::LoaderPage(PageContext &context, QWidget *parent)
    : Page(QStringLiteral("TabSheet2"), context, parent), fastAckAtStart_(SettingsFile::loadFastAck())
{
    // Applied here and not with the check box, so the stored setting holds even for a run started
    // before the page is built.
    ctx.session.programmingRun().setFastAck(fastAckAtStart_);
    // "Flash Program" first makes sure the radio is there: a radio that
    // does not answer is reported in seconds, not after every retry of
    // the first record.
    ctx.session.programmingRun().setContactCheck(true);
    // A remote read or a configuration reply leaves the flash target alone.
    connect(&ctx.state.targets(), &TargetSelection::targetIdChanged, this, [this](int index) {
        if (!(ctx.state.targets().targetReach() & TargetSelection::LoaderList))
            return;
        if (isBuilt())
            targetList_->setCurrentIndex(index);
        else
            flashTargetAtBuild_ = index;
    });

    // The page shows every run of the session's programmer.
    ProgrammingRun &run = ctx.session.programmingRun();
    // While this timer runs, a sent record only sets runInfoDue_. On the timeout the line is
    // written again if something came in meanwhile; otherwise the timer rests and the next record
    // is shown at once.
    runInfoRefresh_.setSingleShot(true);
    connect(&runInfoRefresh_, &QTimer::timeout, this, [this] {
        if (runInfoDue_)
            updateRunInfo();
    });
    connect(&run, &ProgrammingRun::recordSent, this, &LoaderPage::runInfoChanged);
    // Works like the timer above, but has to remember a value: progressDue_ holds the latest
    // percentage, or -1 for none, because 0 is a valid percentage.
    progressRefresh_.setSingleShot(true);
    connect(&progressRefresh_, &QTimer::timeout, this, [this] {
        if (progressDue_ >= 0)
            showProgress(progressDue_);
    });
    connect(&run, &ProgrammingRun::recordAcknowledged, this, &LoaderPage::progressChanged);
    connect(&run, &ProgrammingRun::finished, this, &LoaderPage::runFinished);
    connect(&run, &ProgrammingRun::linkRefused, this, &ErrorBox::show);

    chooseFile = [this] { return chooseWithDialog(); };
}

// Makes the three groups, connects them, and last applies what the page was told before it was
// built: the flash target and whether the encryption group is shown.
void LoaderPage::buildControls()
{
    auto *grid = new QGridLayout(this);

    QGroupBox *downloader = makeGroup(QStringLiteral("Downloader"), QStringLiteral("Downloader"));
    auto *dl = new QGridLayout(downloader);
    targetList_ = makeAddressCombo(QStringLiteral("IDFLASH"), downloader);
    openFileButton_ = makeButton(QStringLiteral("OpenFile"), QStringLiteral("&Open File"), downloader);
    programButton_ = makeButton(QStringLiteral("programa"), QStringLiteral("Flash &Program"), downloader);
    QPushButton *cancela = makeButton(QStringLiteral("CANCELA"), QT_TR_NOOP("CANCELA"), downloader);
    coprocessorCheck_ = makeCheck(QStringLiteral("FW_CP"), QStringLiteral("FW_CP"), false, downloader);
    // A complete acknowledgement ends its block at once; off for a radio
    // that answers in an unexpected way (every record then waits 40 ms).
    fastAck_ = makeCheck(QStringLiteral("FastAck"), QT_TR_NOOP("Ack rápido"), fastAckAtStart_, downloader);
    // Connected after the box has its initial state, so that building the page does not write the
    // setting back.
    connect(fastAck_, &QCheckBox::toggled, this, [this](bool on) {
        ctx.session.programmingRun().setFastAck(on);
        SettingsFile::storeFastAck(on);
    });
    progressBar_ = new QProgressBar(downloader);
    progressBar_->setObjectName(QStringLiteral("andamento"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    runInfo_ = makeLabel(QStringLiteral("ProgressoCarga"), QString(), downloader);
    crcEdit_ = makeEdit(QStringLiteral("CRC"), QStringLiteral("0x0000"), downloader);
    crcEdit_->setMaxLength(kCrcTypedLength);
    // The edit's own rewrite of a negative value is longer than what may be
    // typed, and must be shown whole; once the user shortens it, the limit
    // closes in again.
    connect(crcEdit_, &QLineEdit::textEdited, this, [this](const QString &text) {
        // With ten characters shown the limit is 10; deleting two brings it to 8, and at five it
        // stays at 6. textEdited reports the user's typing but not setText(), so
        // normalizeTypedCrc() sets the limit itself.
        crcEdit_->setMaxLength(std::max(kCrcTypedLength, int(text.size())));
    });
    dl->addWidget(makeLabel(QStringLiteral("LabelIDFLASH"), QStringLiteral("ID"), downloader), 0, 0);
    dl->addWidget(targetList_, 0, 1);
    dl->addWidget(coprocessorCheck_, 0, 2);
    dl->addWidget(makeLabel(QStringLiteral("LabelCRC"), QStringLiteral("FW CRC "), downloader), 0, 3);
    dl->addWidget(crcEdit_, 0, 4);
    dl->addWidget(fastAck_, 4, 0, 1, 3);
    dl->addWidget(openFileButton_, 1, 0, 1, 2);
    dl->addWidget(programButton_, 1, 2, 1, 2);
    dl->addWidget(cancela, 1, 4);
    dl->addWidget(progressBar_, 2, 0, 1, 5);
    dl->addWidget(runInfo_, 3, 0, 1, 5);
    // The production station: a dialog of its own, not tied to the page's
    // link (it opens a port per unit).
    QPushButton *station = makeButton(QStringLiteral("bEstacao"), QT_TR_NOOP("Estação de produção"), downloader);
    dl->addWidget(station, 4, 3, 1, 2);
    connect(station, &QPushButton::clicked, this, &LoaderPage::openProductionStation);
    grid->addWidget(downloader, 0, 0);

    QGroupBox *slotGroup = makeGroup(QStringLiteral("Slots"), QT_TR_NOOP("Slots e Upgrade"));
    auto *sl = new QGridLayout(slotGroup);
    using FirmwareRequests::SlotAction;
    using FirmwareRequests::UpgradeAction;
    // One row per button: object name, caption and action. The table is local, but connect()
    // stores its own copy of each handler, so the buttons keep working after this method returns.
    const struct {
        const char *name;
        const char *caption;
        std::function<void()> handler;
    } buttons[] = {
        // "SLOT n ACTIVATE" and the CRC buttons read the same in English.
        {"Button9", "SLOT 0 ACTIVATE", [this] { activateSlot(SlotAction::ActivateSlot0); }},
        {"Button26", "SLOT 1 ACTIVATE", [this] { activateSlot(SlotAction::ActivateSlot1); }},
        {"Button27", "SLOT 0 - FW CP CRC", [this] { activateSlot(SlotAction::CoprocessorCrcSlot0); }},
        {"Button28", "SLOT 1 - FW CP CRC", [this] { activateSlot(SlotAction::CoprocessorCrcSlot1); }},
        {"Button5", QT_TR_NOOP("Apaga Banco"), [this] { eraseBank(); }},
        {"Button10", QT_TR_NOOP("Le Status UPG FW"), [this] { controlUpgrade(UpgradeAction::ReadStatus); }},
        {"Button11", QT_TR_NOOP("Força releitura radios"), [this] { controlUpgrade(UpgradeAction::ForceRadioReread); }},
        {"Button8", QT_TR_NOOP("Desabilita UPG FW Auto"), [this] { controlUpgrade(UpgradeAction::DisableAutoUpgrade); }},
        {"Button3", QT_TR_NOOP("Libera UPG FW Auto"), [this] { controlUpgrade(UpgradeAction::EnableAutoUpgrade); }},
    };
    int cell = 0;
    for (const auto &b : buttons) {
        QPushButton *button = makeButton(QLatin1String(b.name), QString::fromUtf8(b.caption), slotGroup);
        connect(button, &QPushButton::clicked, this, b.handler);
        // Fills two columns row by row: cell 3 goes to row 1, column 1, and cell 8, the last,
        // stands alone in row 4.
        sl->addWidget(button, cell / 2, cell % 2);
        ++cell;
    }
    grid->addWidget(slotGroup, 1, 0);

    encryption_ = new EncryptionPanel(ctx, this);
    // A conversion starts with the bar at zero, clearing what an earlier action left on it.
    connect(encryption_, &EncryptionPanel::conversionStarting, this, [this] { progressBar_->setValue(0); });
    grid->addWidget(encryption_, 2, 0);
    grid->setRowStretch(3, 1);

    connect(openFileButton_, &QPushButton::clicked, this, &LoaderPage::openFirmwareFile);
    connect(programButton_, &QPushButton::clicked, this, &LoaderPage::startProgramming);
    connect(cancela, &QPushButton::clicked, this, &LoaderPage::cancelProgramming);
    new LeaveHook(crcEdit_, [this] { normalizeTypedCrc(); });
    // Only the user's choice travels on to `IDDest`; a change made by the
    // CONFIG page's propagation stops here.
    connect(targetList_, &QComboBox::activated, this, &LoaderPage::shareFlashTarget);

    // The encryption group stays out of sight until its service key sequence.
    showSharedList(targetList_, ctx.addressModel);
    // Comes after the list has been given its addresses, because a combo box without items cannot
    // take an index.
    targetList_->setCurrentIndex(flashTargetAtBuild_);
    encryption_->setVisible(encryptionGroupShown_);
}

void LoaderPage::showEncryptionGroup()
{
    // Remembered in either case: if the page is not built yet, buildControls() reads the flag when
    // it sets the group's visibility.
    encryptionGroupShown_ = true;
    if (isBuilt())
        encryption_->setVisible(true);
}

LoaderPage::~LoaderPage() = default;

void LoaderPage::openProductionStation()
{
    // The dialog is made on first use, as a child of this page, and the same one is brought to the
    // front on later calls.
    if (!productionStation_)
        productionStation_ = new ProductionStation(this);
    productionStation_->show();
    productionStation_->raise();
}

// The timeout and the running state live in the session's run. The page keeps no copy, so a run
// started elsewhere is seen here as well.
void LoaderPage::setAckTimeout(int ms) { ctx.session.programmingRun().setAckTimeout(ms); }
int LoaderPage::ackTimeout() const { return ctx.session.programmingRun().ackTimeout(); }
bool LoaderPage::running() const { return ctx.session.programmingRun().running(); }

QString LoaderPage::chooseWithDialog()
{
    QFileDialog dialog(this, tr("Abre arquivo ZVX"));
    dialog.setObjectName(QStringLiteral("AbreArq"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The filters are in English in either language.
    dialog.setNameFilters({QStringLiteral("KALDOR (*.ZVX *.zvx)"), QStringLiteral("All (*)")});
    dialog.setDefaultSuffix(QStringLiteral("zvx"));
    // A cancelled dialog gives an empty path, and openFirmwareFile() then keeps the file chosen
    // before.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Chooses the file for the next run and scans it, so that its total size is known before
// programming starts. Nothing is changed while a run is going on or when no file is chosen.
void LoaderPage::openFirmwareFile()
{
    Guarded([&] {
        if (running())
            return;
        const QString path = chooseFile ? chooseFile() : QString();
        if (path.isEmpty())
            return;
        // Only the path is kept; startProgramming() hands it to the run.
        source_ = path;
        // "Configurador T640" is the product's name, in either language.
        window()->setWindowTitle(ctx.serial.portName() + QStringLiteral("Configurador T640 - [")
                                 + QFileInfo(path).fileName() + QLatin1Char(']'));
        programButton_->setEnabled(true);
        progressBar_->setValue(0);
        progressBar_->setVisible(true);
        // Judged as "Flash Program" will read it: `CPUL0xx` decides whether
        // an encrypted file's header is passed over or refused.
        const HexPreScanResult scan = HexPreScan(path, ctx.terminal, encryption_->cpuL0xx());
        if (scan.programTotalBytes)
            programTotalBytes_ = *scan.programTotalBytes;
        if (!scan.failed)
            ctx.terminal.addLine(tr("Arquivo Pronto para ser enviado"));
    });
}

// Turns the typed text into crc_ and shows the value back in its standard form. activateSlot()
// sends crc_ and not the text, so typing counts only once it has passed through here.
void LoaderPage::normalizeTypedCrc()
{
    Guarded([&] {
        crc_ = ParseCrcText(crcEdit_->text());
        const QString shown = FormatCrcText(crc_);
        // The limit must be widened before the text is set, since a line edit cuts off whatever
        // exceeds its maximum length. A ten-character value needs 10; a six-character one leaves
        // the usual 6.
        crcEdit_->setMaxLength(std::max(kCrcTypedLength, int(shown.size())));
        crcEdit_->setText(shown);
    });
}

// Starts the run with the file and total from openFirmwareFile() and the options as the boxes
// stand now. Changing a box later does not alter the options already passed.
void LoaderPage::startProgramming()
{
    Guarded([&] {
        if (ctx.session.programmingRun().running())
            return;
        FlashProgrammer::Options options;
        options.fwCp = coprocessorCheck_->isChecked();
        options.cpuL0xx = encryption_->cpuL0xx();
        options.programTotalBytes = programTotalBytes_;
        // Before start(), because runFinished() switches the buttons on again: if the run ended
        // within the call, disabling them afterwards would leave them off.
        setRunControls(false);
        runInfo_->setVisible(true);
        ctx.session.programmingRun().start(source_, flashTarget(), options);
    });
}

void LoaderPage::cancelProgramming()
{
    // Only passes the request on. The buttons and the bar are reset in runFinished(), when the run
    // reports its end.
    ctx.session.programmingRun().cancel();
}

// Called for the user's own choice, as activated() is not emitted when code sets the index. A
// target set by code is thus not sent back out.
void LoaderPage::shareFlashTarget()
{
    ctx.state.targets().setTestTargetId(targetList_->currentIndex());
}

void LoaderPage::runFinished(bool failed)
{
    // A run can end before the page was ever opened, and the lines below need the controls.
    ensureBuilt();
    // Both timers are stopped before the line and the bar are cleared; a late timeout would
    // otherwise write old figures onto an idle page.
    runInfoRefresh_.stop();
    runInfoDue_ = false;
    // The bar ends on the run's last value before it is cleared.
    progressRefresh_.stop();
    if (progressDue_ >= 0)
        progressBar_->setValue(progressDue_);
    progressDue_ = -1;
    progressBar_->setValue(0);
    runInfo_->clear();
    setRunControls(true);
    // Emitted last, so that listeners find the page already reset and ready for another run.
    emit programmingFinished(failed);
}

// Covers opening a file and starting a run, the two actions that must not overlap with a run. The
// cancel button stays enabled.
void LoaderPage::setRunControls(bool enabled)
{
    openFileButton_->setEnabled(enabled);
    programButton_->setEnabled(enabled);
}

// If 41, 42 and 43 arrive within one interval, 41 is drawn at once, 42 is overwritten and 43 is
// drawn on the timeout.
void LoaderPage::progressChanged(int percent)
{
    if (progressRefresh_.isActive()) {
        progressDue_ = percent;
        return;
    }
    showProgress(percent);
}

void LoaderPage::showProgress(int percent)
{
    ensureBuilt();
    // Cleared before the timer is started again, so that its timeout finds a value only if a newer
    // one has come. The caller may pass progressDue_ itself: `percent` is a copy and is not lost
    // here.
    progressDue_ = -1;
    progressRefresh_.start(kRunInfoRefreshMs);
    progressBar_->setValue(percent);
}

// A flag is enough, without a value, because composeRunInfo() reads the run's present numbers when
// the line is written.
void LoaderPage::runInfoChanged()
{
    if (runInfoRefresh_.isActive()) {
        runInfoDue_ = true;
        return;
    }
    updateRunInfo();
}

void LoaderPage::changeEvent(QEvent *event)
{
    // The run information is composed from the run's numbers: a run that
    // goes on shows them again in the new language at once.
    if (event->type() == QEvent::LanguageChange && isBuilt() && !runInfo_->text().isEmpty())
        composeRunInfo();
    Page::changeEvent(event);
}

// Writes the line and opens a new interval during which further records only set the flag.
// changeEvent() calls composeRunInfo() directly and so leaves the timer as it is.
void LoaderPage::updateRunInfo()
{
    ensureBuilt();
    runInfoDue_ = false;
    runInfoRefresh_.start(kRunInfoRefreshMs);
    composeRunInfo();
}

void LoaderPage::composeRunInfo()
{
    const ProgrammingProgress progress = ctx.session.programmingRun().progress();
    const int done = progress.recordsDone;
    const int total = progress.recordsTotal;
    const qint64 elapsed = progress.elapsedMs;
    QString left = QStringLiteral("--:--");
    // Assumes the remaining records take as long as those done: 200 of 1000 after 30000 ms gives
    // 30000 * 800 / 200 = 120000 ms, shown as "02:00". Until the first record is done there is
    // nothing to divide by, and the dashes stay.
    if (done > 0 && total >= done)
        left = MinutesSeconds(elapsed * (total - done) / done);
    QString info = tr("Registros %1 de %2   Decorrido %3   Restante %4")
                       .arg(done)
                       .arg(total)
                       .arg(MinutesSeconds(elapsed), left);
    const QString mode = ProgrammingPaneText::ackModeText(ctx.session.programmingRun().ackMode());
    // The mode is added only when there is a text for it, so the line does not end in a bare
    // "Ack".
    if (!mode.isEmpty())
        info += QStringLiteral("   Ack ") + mode;
    runInfo_->setText(info);
}

// The row index itself serves as the radio's address, both for programming and for the requests
// below, so the list must keep its addresses in order. Needs the page to be built.
int LoaderPage::flashTarget() const
{
    return targetList_->currentIndex();
}

void LoaderPage::activateSlot(FirmwareRequests::SlotAction action)
{
    Guarded([&] {
        // The CRC goes with all four slot actions, in the value last parsed from the edit.
        ctx.sender.sendFrame(flashTarget(), FirmwareRequests::SlotRequest(action, crc_));
        // Set after sendFrame() has returned: if that throws, the display option stays as it was.
        ctx.state.options().set(DisplayOptions::NumbersNotText, true);
    });
}

void LoaderPage::eraseBank()
{
    // The same FW_CP box that goes into the options of a programming run also selects what is
    // erased here.
    Guarded([&] { ctx.sender.sendFrame(flashTarget(), FirmwareRequests::EraseBank(coprocessorCheck_->isChecked())); });
}

// Shared by the four upgrade buttons, which differ only in the action. Unlike a slot request it
// carries no CRC, but it switches the display option in the same way.
void LoaderPage::controlUpgrade(FirmwareRequests::UpgradeAction action)
{
    Guarded([&] {
        ctx.sender.sendFrame(flashTarget(), FirmwareRequests::UpgradeControl(action));
        ctx.state.options().set(DisplayOptions::NumbersNotText, true);
    });
}
