#include "panels/cal_page.h"

#include "widgets/error_box.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "link/frame_sender.h"
#include "link/service_requests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {
constexpr uint8_t CarrierCommand = 209; // 0xD1
constexpr uint8_t ToneCommand = 140;    // 0x8C
} // namespace

CalPage::CalPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Debug"), context, parent)
{
    auto *grid = new QGridLayout(this);

    QGroupBox *carrierBox = makeGroup(QStringLiteral("GroupBoxPtt"), QStringLiteral("PTT"));
    auto *carrierGrid = new QGridLayout(carrierBox);
    QPushButton *pttOn = makeButton(QStringLiteral("PTT_ON"), QStringLiteral("PTT ON - FREQ.CENTRAL"), carrierBox);
    QPushButton *pttOn0 = makeButton(QStringLiteral("Button33"), QStringLiteral("PTT ON-0"), carrierBox);
    QPushButton *pttOff = makeButton(QStringLiteral("PTT_OFF"), QStringLiteral("PTT OFF"), carrierBox);
    QPushButton *preamble = makeButton(QStringLiteral("Button21"), QStringLiteral("PTT-ON-1 PREAMBULO"), carrierBox);
    QPushButton *pn9 = makeButton(QStringLiteral("Button24"), QStringLiteral("PTT Desvio - PN9"), carrierBox);
    pttrepete_ = makeButton(QStringLiteral("pttrepete"), QStringLiteral("PTT TOOGLE"), carrierBox);
    carrierGrid->addWidget(pttOn, 0, 0);
    carrierGrid->addWidget(pttOn0, 0, 1);
    carrierGrid->addWidget(preamble, 1, 0);
    carrierGrid->addWidget(pn9, 1, 1);
    carrierGrid->addWidget(pttOff, 2, 0);
    carrierGrid->addWidget(pttrepete_, 2, 1);
    grid->addWidget(carrierBox, 0, 0, 1, 2);

    // Items are added by the window at start (channels 0..159, power 0..62).
    canal1_ = makeCombo(QStringLiteral("Canal1"));
    QPushButton *channel = makeButton(QStringLiteral("Button32"), QStringLiteral("CHANNEL"));
    pot_ = makeCombo(QStringLiteral("Pot"));
    pot_->setPlaceholderText(QStringLiteral("Power"));
    grid->addWidget(canal1_, 1, 0);
    grid->addWidget(channel, 1, 1);
    grid->addWidget(makeLabel(QStringLiteral("LabelPot"), QStringLiteral("Power")), 2, 0);
    grid->addWidget(pot_, 2, 1);

    QGroupBox *offsetBox = makeGroup(QStringLiteral("GroupBoxOffset"), QStringLiteral("Carrier Offset"));
    auto *offsetGrid = new QGridLayout(offsetBox);
    xtalTune_ = new QSlider(Qt::Horizontal, offsetBox);
    xtalTune_->setObjectName(QStringLiteral("XtalTune"));
    xtalTune_->setRange(-200, 200);
    xtalTune_->setValue(0);
    xtalTune_->setTickInterval(10);
    xtalTune_->setTickPosition(QSlider::TicksBelow);
    xtalTune_->setToolTip(QStringLiteral("Carrier Offset"));
    // A configuration reply moves the track bar.
    connect(&ctx.state, &SharedState::xtalTunePositionChanged, xtalTune_, &QSlider::setValue);
    tdesvio_ = makeEdit(QStringLiteral("Tdesvio"), QStringLiteral("0 kHz"), offsetBox);
    tdesvio_->setEnabled(false);
    radio460_ = makeCheck(QStringLiteral("Radio460"), QStringLiteral("460MHz"), true, offsetBox);
    QPushButton *flashOffset = makeButton(QStringLiteral("Button18"), QStringLiteral("FLASH OFFSET"), offsetBox);
    offsetGrid->addWidget(xtalTune_, 0, 0, 1, 3);
    offsetGrid->addWidget(tdesvio_, 1, 0);
    offsetGrid->addWidget(radio460_, 1, 1);
    offsetGrid->addWidget(flashOffset, 1, 2);
    grid->addWidget(offsetBox, 3, 0, 1, 2);

    QPushButton *sweepFrequency = makeButton(QStringLiteral("Button1"), QStringLiteral("Varre Frequencia"));
    QPushButton *sweepChannels = makeButton(QStringLiteral("Button2"), QStringLiteral("Varre Canais"));
    grid->addWidget(sweepFrequency, 4, 0);
    grid->addWidget(sweepChannels, 4, 1);

    QPushButton *readTone = makeButton(QStringLiteral("Button6"), QStringLiteral("LE TOM"));
    QPushButton *tone697 = makeButton(QStringLiteral("Button7"), QStringLiteral("697"));
    QPushButton *tone1209 = makeButton(QStringLiteral("Button13"), QStringLiteral("1209"));
    QPushButton *tone1633 = makeButton(QStringLiteral("Button15"), QStringLiteral("1633"));
    QPushButton *toneOff = makeButton(QStringLiteral("Button12"), QStringLiteral("DESLIGA TOM"));
    auto *toneRow = new QGridLayout;
    toneRow->addWidget(readTone, 0, 0);
    toneRow->addWidget(tone697, 0, 1);
    toneRow->addWidget(tone1209, 0, 2);
    toneRow->addWidget(tone1633, 0, 3);
    toneRow->addWidget(toneOff, 1, 0, 1, 2);
    grid->addLayout(toneRow, 5, 0, 1, 2);

    QGroupBox *toneBox = makeGroup(QStringLiteral("GroupBoxTom"), QStringLiteral("TOM"));
    auto *toneGrid = new QGridLayout(toneBox);
    nTom_ = makeCombo(QStringLiteral("nTom"),
                      {QStringLiteral("425"), QStringLiteral("1200"), QStringLiteral("2400")}, toneBox);
    nTom_->setEditable(true);
    nTom_->setInsertPolicy(QComboBox::NoInsert);
    nTom_->setEditText(QStringLiteral("425"));
    QPushButton *playTone = makeButton(QStringLiteral("Button29"), QStringLiteral("TOM"), toneBox);
    toneGrid->addWidget(nTom_, 0, 0);
    toneGrid->addWidget(playTone, 0, 1);
    grid->addWidget(toneBox, 6, 0, 1, 2);
    grid->setRowStretch(7, 1);

    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setInterval(100);

    connect(pttOn, &QPushButton::clicked, this, &CalPage::PTTONClick);
    connect(pttOn0, &QPushButton::clicked, this, &CalPage::PTTONClick);
    connect(pttOff, &QPushButton::clicked, this, &CalPage::PTTOFFClick);
    connect(preamble, &QPushButton::clicked, this, &CalPage::Button21Click);
    connect(pn9, &QPushButton::clicked, this, &CalPage::Button24Click);
    connect(pttrepete_, &QPushButton::clicked, this, &CalPage::pttrepeteClick);
    connect(timer2_, &QTimer::timeout, this, &CalPage::Timer2Timer);
    connect(channel, &QPushButton::clicked, this, &CalPage::Button32Click);
    // Only the user's choice sends; the window filling the list does not.
    connect(pot_, &QComboBox::activated, this, &CalPage::PotChange);
    // Any move, also one made by a configuration reply, updates the display.
    connect(xtalTune_, &QSlider::valueChanged, this, &CalPage::XtalTuneChange);
    connect(flashOffset, &QPushButton::clicked, this, &CalPage::Button18Click);
    connect(sweepFrequency, &QPushButton::clicked, this, &CalPage::Button1Click);
    connect(sweepChannels, &QPushButton::clicked, this, &CalPage::Button2Click);
    connect(readTone, &QPushButton::clicked, this, &CalPage::Button6Click);
    connect(tone697, &QPushButton::clicked, this, &CalPage::Button7Click);
    connect(tone1209, &QPushButton::clicked, this, &CalPage::Button13Click);
    connect(tone1633, &QPushButton::clicked, this, &CalPage::Button15Click);
    connect(toneOff, &QPushButton::clicked, this, &CalPage::Button12Click);
    connect(playTone, &QPushButton::clicked, this, &CalPage::Button29Click);
}

int CalPage::mainTarget() const
{
    return ctx.state.targetId();
}

int CalPage::channelTarget() const
{
    return channelTarget_ ? channelTarget_() : mainTarget();
}

void CalPage::carrier(uint8_t subCommand, uint8_t p2)
{
    ctx.sender.SendShortCommand(mainTarget(), CarrierCommand, subCommand, p2, 0);
}

void CalPage::tone(uint8_t subCommand, uint8_t p2, uint8_t p3)
{
    ctx.sender.SendShortCommand(mainTarget(), ToneCommand, subCommand, p2, p3);
}

void CalPage::PTTONClick()
{
    Guarded([&] { carrier(1); });
}

void CalPage::PTTOFFClick()
{
    Guarded([&] { carrier(5); });
}

void CalPage::Button21Click()
{
    Guarded([&] { carrier(2); });
}

void CalPage::Button24Click()
{
    Guarded([&] { carrier(3); });
}

void CalPage::showToggle(bool running)
{
    QPalette palette = pttrepete_->palette();
    pttrepete_->setText(running ? QStringLiteral("PTT REP ON") : QStringLiteral("PTT REP OFF"));
    palette.setColor(QPalette::ButtonText, running ? QColor(0, 255, 0) : QColor(255, 0, 0));
    pttrepete_->setPalette(palette);
}

void CalPage::pttrepeteClick()
{
    Guarded([&] {
        ctx.terminal.Clear();
        ctx.echo.Clear();
        if (timer2_->isActive())
            timer2_->stop();
        else
            timer2_->start();
        showToggle(timer2_->isActive());
    });
}

void CalPage::Timer2Timer()
{
    Guarded([&] {
        pttTogglePhase_ = !pttTogglePhase_;
        try {
            if (pttTogglePhase_) {
                carrier(1);
                // Ten frames a second would fill the panes within minutes.
                ctx.terminal.Clear();
                ctx.echo.Clear();
            } else {
                carrier(5);
            }
        } catch (const HandlerError &) {
            // Stop before the error box opens: its modal loop would keep
            // the timer ticking and stack one box per tick.
            timer2_->stop();
            showToggle(false);
            throw;
        }
    });
}

void CalPage::Button32Click()
{
    Guarded([&] {
        ctx.sender.SendShortCommand(channelTarget(), CarrierCommand, 6, uint8_t(canal1_->currentIndex()), 0);
    });
}

void CalPage::PotChange()
{
    Guarded([&] { ctx.sender.SendShortCommand(channelTarget(), CarrierCommand, 7, uint8_t(pot_->currentIndex()), 0); });
}

void CalPage::XtalTuneChange()
{
    Guarded([&] { tdesvio_->setText(CarrierOffsetText(xtalTune_->value(), radio460_->isChecked())); });
}

void CalPage::Button18Click()
{
    Guarded([&] { carrier(4, uint8_t(CarrierTrim(xtalTune_->value(), radio460_->isChecked()))); });
}

void CalPage::Button1Click()
{
    Guarded([&] { carrier(8); });
}

void CalPage::Button2Click()
{
    Guarded([&] { carrier(9); });
}

void CalPage::Button6Click()
{
    Guarded([&] { tone(1, 1, 2); });
}

void CalPage::Button7Click()
{
    Guarded([&] { tone(2, 1, 0); });
}

void CalPage::Button13Click()
{
    Guarded([&] { tone(3, 1, 0); });
}

void CalPage::Button15Click()
{
    Guarded([&] { tone(4, 1, 0); });
}

void CalPage::Button12Click()
{
    Guarded([&] { tone(99, 0, 0); });
}

void CalPage::Button29Click()
{
    Guarded([&] {
        // Only the two low bytes travel: a frequency above 65535 wraps.
        const int frequency = StrToInt(nTom_->currentText());
        tone(5, uint8_t(frequency >> 8), uint8_t(frequency));
    });
}
