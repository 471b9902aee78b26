/*
 * Turns clicks, list choices and timer ticks into single radio requests. A handler builds its
 * request and passes it to the frame sender inside Guarded, so an exception from either step ends
 * up there. The offset slider also works in the other direction: a configuration reply arrives
 * through the shared state and moves it, and the slider's own signal refreshes the text beside it.
 * The one activity that goes on by itself is the carrier toggle, where a timer alternates on and
 * off requests through a stored phase. The handlers that read controls need buildControls to have
 * run first.
 */
#include "panels/cal_page.h"

#include "widgets/error_box.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "link/frame_sender.h"
#include "protocol/service_requests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

CalPage::CalPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Debug"), context, parent)
{
    // A configuration reply moves the track bar, also while the page has
    // never been shown.
    connect(&ctx.state, &SharedState::xtalTunePositionChanged, this, [this](int position) {
        // The slider pointer is null until buildControls has run, and a reply may come before
        // that.
        ensureBuilt();
        xtalTune_->setValue(position);
    });
}

// Creates the controls first, then connects them, and fills the two number lists last. Controls
// that handlers read later are kept in members; the other buttons are needed only for their
// connections.
void CalPage::buildControls()
{
    auto *grid = new QGridLayout(this);

    QGroupBox *carrierBox = makeGroup(QStringLiteral("GroupBoxPtt"), QStringLiteral("PTT"));
    auto *carrierGrid = new QGridLayout(carrierBox);
    // Captions in QT_TR_NOOP are marked for translation; those in plain literals are not.
    QPushButton *pttOn = makeButton(QStringLiteral("PTT_ON"), QT_TR_NOOP("PTT ON - FREQ.CENTRAL"), carrierBox);
    QPushButton *pttOn0 = makeButton(QStringLiteral("Button33"), QStringLiteral("PTT ON-0"), carrierBox);
    QPushButton *pttOff = makeButton(QStringLiteral("PTT_OFF"), QStringLiteral("PTT OFF"), carrierBox);
    QPushButton *preamble = makeButton(QStringLiteral("Button21"), QT_TR_NOOP("PTT-ON-1 PREAMBULO"), carrierBox);
    QPushButton *pn9 = makeButton(QStringLiteral("Button24"), QT_TR_NOOP("PTT Desvio - PN9"), carrierBox);
    pttToggleButton_ = makeButton(QStringLiteral("pttrepete"), QT_TR_NOOP("PTT TOOGLE"), carrierBox);
    carrierGrid->addWidget(pttOn, 0, 0);
    carrierGrid->addWidget(pttOn0, 0, 1);
    carrierGrid->addWidget(preamble, 1, 0);
    carrierGrid->addWidget(pn9, 1, 1);
    carrierGrid->addWidget(pttOff, 2, 0);
    carrierGrid->addWidget(pttToggleButton_, 2, 1);
    grid->addWidget(carrierBox, 0, 0, 1, 2);

    channelList_ = makeCombo(QStringLiteral("Canal1"));
    QPushButton *channel = makeButton(QStringLiteral("Button32"), QStringLiteral("CHANNEL"));
    powerList_ = makeCombo(QStringLiteral("Pot"));
    powerList_->setPlaceholderText(QStringLiteral("Power"));
    grid->addWidget(channelList_, 1, 0);
    grid->addWidget(channel, 1, 1);
    grid->addWidget(makeLabel(QStringLiteral("LabelPot"), QStringLiteral("Power")), 2, 0);
    grid->addWidget(powerList_, 2, 1);

    QGroupBox *offsetBox = makeGroup(QStringLiteral("GroupBoxOffset"), QStringLiteral("Carrier Offset"));
    auto *offsetGrid = new QGridLayout(offsetBox);
    xtalTune_ = new QSlider(Qt::Horizontal, offsetBox);
    xtalTune_->setObjectName(QStringLiteral("XtalTune"));
    // The range also limits positions set by a reply: QSlider clamps, so 250 would show and later
    // flash as 200.
    xtalTune_->setRange(-200, 200);
    xtalTune_->setValue(0);
    xtalTune_->setTickInterval(10);
    xtalTune_->setTickPosition(QSlider::TicksBelow);
    xtalTune_->setToolTip(QStringLiteral("Carrier Offset"));
    // The starting text matches the slider's 0, because nothing calls showCarrierOffset while the
    // page is being built.
    carrierOffsetEdit_ = makeEdit(QStringLiteral("Tdesvio"), QStringLiteral("0 kHz"), offsetBox);
    carrierOffsetEdit_->setEnabled(false);
    band460Check_ = makeCheck(QStringLiteral("Radio460"), QStringLiteral("460MHz"), true, offsetBox);
    QPushButton *flashOffset = makeButton(QStringLiteral("Button18"), QStringLiteral("FLASH OFFSET"), offsetBox);
    offsetGrid->addWidget(xtalTune_, 0, 0, 1, 3);
    offsetGrid->addWidget(carrierOffsetEdit_, 1, 0);
    offsetGrid->addWidget(band460Check_, 1, 1);
    offsetGrid->addWidget(flashOffset, 1, 2);
    grid->addWidget(offsetBox, 3, 0, 1, 2);

    QPushButton *sweepFrequency = makeButton(QStringLiteral("Button1"), QT_TR_NOOP("Varre Frequencia"));
    QPushButton *sweepChannels = makeButton(QStringLiteral("Button2"), QT_TR_NOOP("Varre Canais"));
    grid->addWidget(sweepFrequency, 4, 0);
    grid->addWidget(sweepChannels, 4, 1);

    QPushButton *readTone = makeButton(QStringLiteral("Button6"), QT_TR_NOOP("LE TOM"));
    QPushButton *tone697 = makeButton(QStringLiteral("Button7"), QStringLiteral("697"));
    QPushButton *tone1209 = makeButton(QStringLiteral("Button13"), QStringLiteral("1209"));
    QPushButton *tone1633 = makeButton(QStringLiteral("Button15"), QStringLiteral("1633"));
    QPushButton *toneOff = makeButton(QStringLiteral("Button12"), QT_TR_NOOP("DESLIGA TOM"));
    // Created without a parent; addLayout below hands it to the page's grid.
    auto *toneRow = new QGridLayout;
    toneRow->addWidget(readTone, 0, 0);
    toneRow->addWidget(tone697, 0, 1);
    toneRow->addWidget(tone1209, 0, 2);
    toneRow->addWidget(tone1633, 0, 3);
    toneRow->addWidget(toneOff, 1, 0, 1, 2);
    grid->addLayout(toneRow, 5, 0, 1, 2);

    QGroupBox *toneBox = makeGroup(QStringLiteral("GroupBoxTom"), QT_TR_NOOP("TOM"));
    auto *toneGrid = new QGridLayout(toneBox);
    toneList_ = makeCombo(QStringLiteral("nTom"),
                      {QStringLiteral("425"), QStringLiteral("1200"), QStringLiteral("2400")}, toneBox);
    // A frequency outside the three presets can be typed. NoInsert keeps typed values out of the
    // list, and playTone reads the text, not the index.
    toneList_->setEditable(true);
    toneList_->setInsertPolicy(QComboBox::NoInsert);
    toneList_->setEditText(QStringLiteral("425"));
    QPushButton *playTone = makeButton(QStringLiteral("Button29"), QT_TR_NOOP("TOM"), toneBox);
    toneGrid->addWidget(toneList_, 0, 0);
    toneGrid->addWidget(playTone, 0, 1);
    grid->addWidget(toneBox, 6, 0, 1, 2);
    // The empty row 7 takes the spare height, which keeps the controls together at the top.
    grid->setRowStretch(7, 1);

    // Only created here; toggleCarrier starts it. At 100 ms a tick, a full on and off cycle takes
    // 200 ms.
    pttToggleTimer_ = new QTimer(this);
    pttToggleTimer_->setObjectName(QStringLiteral("Timer2"));
    pttToggleTimer_->setInterval(100);

    connect(pttOn, &QPushButton::clicked, this, &CalPage::carrierOn);
    // Both buttons send the same request.
    connect(pttOn0, &QPushButton::clicked, this, &CalPage::carrierOn);
    connect(pttOff, &QPushButton::clicked, this, &CalPage::carrierOff);
    connect(preamble, &QPushButton::clicked, this, &CalPage::carrierOnWithPreamble);
    connect(pn9, &QPushButton::clicked, this, &CalPage::carrierWithPn9Deviation);
    connect(pttToggleButton_, &QPushButton::clicked, this, &CalPage::toggleCarrier);
    connect(pttToggleTimer_, &QTimer::timeout, this, &CalPage::stepCarrierToggle);
    connect(channel, &QPushButton::clicked, this, &CalPage::setChannel);
    // Only the user's choice sends; filling the list does not.
    connect(powerList_, &QComboBox::activated, this, &CalPage::setPower);
    // Any move, also one made by a configuration reply, updates the display.
    connect(xtalTune_, &QSlider::valueChanged, this, &CalPage::showCarrierOffset);
    connect(flashOffset, &QPushButton::clicked, this, &CalPage::flashCarrierOffset);
    connect(sweepFrequency, &QPushButton::clicked, this, &CalPage::sweepFrequency);
    connect(sweepChannels, &QPushButton::clicked, this, &CalPage::sweepChannels);
    connect(readTone, &QPushButton::clicked, this, &CalPage::readTone);
    connect(tone697, &QPushButton::clicked, this, &CalPage::playTone697);
    connect(tone1209, &QPushButton::clicked, this, &CalPage::playTone1209);
    connect(tone1633, &QPushButton::clicked, this, &CalPage::playTone1633);
    connect(toneOff, &QPushButton::clicked, this, &CalPage::stopTone);
    connect(playTone, &QPushButton::clicked, this, &CalPage::playTone);

    // setChannel and setPower send the list index, not the text, so each list must start at 0 and
    // have no gaps for the two to agree.
    fillNumbers(powerList_, 0, 62);
    fillNumbers(channelList_, 0, 159);
}

// The target is looked up at each send, so a change of target takes effect from the next request,
// even while the toggle is running.
void CalPage::sendToMainTarget(const QByteArray &request)
{
    ctx.sender.sendFrame(ctx.state.targets().targetId(), request);
}

void CalPage::carrierOn()
{
    Guarded([&] { sendToMainTarget(CarrierRequest(CarrierStep::On)); });
}

void CalPage::carrierOff()
{
    Guarded([&] { sendToMainTarget(CarrierRequest(CarrierStep::Off)); });
}

void CalPage::carrierOnWithPreamble()
{
    Guarded([&] { sendToMainTarget(CarrierRequest(CarrierStep::Preamble)); });
}

void CalPage::carrierWithPn9Deviation()
{
    Guarded([&] { sendToMainTarget(CarrierRequest(CarrierStep::Pn9Deviation)); });
}

// Caption and colour show the state passed in; the timer itself is not touched. The palette is
// changed as a copy, so it has to be set back on the button.
void CalPage::showToggle(bool running)
{
    QPalette palette = pttToggleButton_->palette();
    // Names, as "PTT ON" and "PTT OFF" are; recorded so the language
    // leaves them in place rather than bringing "PTT TOOGLE" back.
    setCaption(pttToggleButton_, running ? QStringLiteral("PTT REP ON") : QStringLiteral("PTT REP OFF"));
    palette.setColor(QPalette::ButtonText, running ? QColor(0, 255, 0) : QColor(255, 0, 0));
    pttToggleButton_->setPalette(palette);
}

// Starts or stops the timer and sends nothing itself: the first request goes out one interval
// after the start. The label is taken from the timer's state after the change, so the two cannot
// disagree.
void CalPage::toggleCarrier()
{
    Guarded([&] {
        ctx.terminal.clearText();
        ctx.echo.clearText();
        if (pttToggleTimer_->isActive())
            pttToggleTimer_->stop();
        else
            pttToggleTimer_->start();
        showToggle(pttToggleTimer_->isActive());
    });
}

void CalPage::stepCarrierToggle()
{
    Guarded([&] {
        // The phase flips before it is used. From its initial true, the first tick makes it false
        // and sends off, and the second sends on. A failed send leaves it flipped.
        pttTogglePhase_ = !pttTogglePhase_;
        try {
            if (pttTogglePhase_) {
                sendToMainTarget(CarrierRequest(CarrierStep::On));
                // Ten frames a second would fill the panes within minutes.
                ctx.terminal.clearText();
                // Clearing only on the on step means the panes are emptied every second tick.
                ctx.echo.clearText();
            } else {
                sendToMainTarget(CarrierRequest(CarrierStep::Off));
            }
        } catch (const HandlerError &) {
            // Stop before the error box opens: its modal loop would keep
            // the timer ticking and stack one box per tick.
            pttToggleTimer_->stop();
            showToggle(false);
            // Passed on to the surrounding Guarded; the catch here only stops the timer and
            // updates the button.
            throw;
        }
    });
}

// Goes to the TEST page's target, so it bypasses sendToMainTarget. The list index is the channel
// number.
void CalPage::setChannel()
{
    Guarded([&] { ctx.sender.sendFrame(ctx.state.targets().testTargetId(), CarrierChannelRequest(channelList_->currentIndex())); });
}

// The activated signal also fires when the current entry is chosen again, so picking the same
// power repeats the request.
void CalPage::setPower()
{
    Guarded([&] { ctx.sender.sendFrame(ctx.state.targets().testTargetId(), CarrierPowerRequest(powerList_->currentIndex())); });
}

// Display only, nothing is sent. The text depends on both the slider position and the 460MHz box.
void CalPage::showCarrierOffset()
{
    Guarded([&] { carrierOffsetEdit_->setText(CarrierOffsetText(xtalTune_->value(), band460Check_->isChecked())); });
}

// Sends the slider position and band choice themselves, the same two inputs the display is made
// from, and not the displayed text.
void CalPage::flashCarrierOffset()
{
    Guarded([&] { sendToMainTarget(FlashOffsetRequest(xtalTune_->value(), band460Check_->isChecked())); });
}

void CalPage::sweepFrequency()
{
    Guarded([&] { sendToMainTarget(CarrierRequest(CarrierStep::SweepFrequency)); });
}

void CalPage::sweepChannels()
{
    Guarded([&] { sendToMainTarget(CarrierRequest(CarrierStep::SweepChannels)); });
}

void CalPage::readTone()
{
    Guarded([&] { sendToMainTarget(ToneRequest(ToneStep::Read)); });
}

void CalPage::playTone697()
{
    Guarded([&] { sendToMainTarget(ToneRequest(ToneStep::Tone697)); });
}

void CalPage::playTone1209()
{
    Guarded([&] { sendToMainTarget(ToneRequest(ToneStep::Tone1209)); });
}

void CalPage::playTone1633()
{
    Guarded([&] { sendToMainTarget(ToneRequest(ToneStep::Tone1633)); });
}

void CalPage::stopTone()
{
    Guarded([&] { sendToMainTarget(ToneRequest(ToneStep::Off)); });
}

// The text is parsed before the send, so if parsing throws, no request goes out.
void CalPage::playTone()
{
    Guarded([&] { sendToMainTarget(ToneFrequencyRequest(ParseInteger(toneList_->currentText()))); });
}
