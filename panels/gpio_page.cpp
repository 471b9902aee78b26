/*
 * Turns the page's list selections into GPIO requests for one radio and shows the decoded answers
 * in the same controls. A button's slot builds a request from list indexes and passes it to
 * send(), which hands it to the session with the target list's index; the answer arrives
 * separately, through the decoder's gpioReplied signal, in showGpioReply(). The indexes go out as
 * they stand, so the order of a list's entries gives each number its meaning. The controls are
 * null until buildControls() has run, so code that can run earlier checks isBuilt() or calls
 * ensureBuilt().
 */
#include "panels/gpio_page.h"

#include "widgets/error_box.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "session/radio_session.h"
#include "link/frame_sender.h"
#include "protocol/lora_gpio_requests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

GpioPage::GpioPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("TabSheet4"), context, parent)
{
    // Connected here rather than in buildControls(), so target changes and replies also reach a
    // page that has not been shown yet.
    connect(&ctx.state.targets(), &TargetSelection::targetIdChanged, this, &GpioPage::followTarget);
    connect(&ctx.decoder, &ReplyDecoder::gpioReplied, this, &GpioPage::showGpioReply);
}

void GpioPage::buildControls()
{
    auto *grid = new QGridLayout(this);

    idGpio_ = makeAddressCombo(QStringLiteral("IDGPIO"));
    // Pins, pulls and modes go by the radio's names for them in every language.
    pin_ = makeCombo(QStringLiteral("PINO"),
                     {QStringLiteral("GPIO0"), QStringLiteral("GPIO1"), QStringLiteral("GPIO2"),
                      QStringLiteral("GPIO3"), QStringLiteral("GPIO4"), QStringLiteral("GPIO5/AD0"),
                      QStringLiteral("GPIO6/AD1"), QStringLiteral("GPIO7"), QStringLiteral("ALL")});
    pull_ = makeCombo(QStringLiteral("PULL"),
                      {QStringLiteral("NOPULL"), QStringLiteral("PULLUP"), QStringLiteral("PULLDOWN")});
    // "-RSV-" keeps index 2 occupied; without it AD would be sent as 2 instead of 3.
    mode_ = makeCombo(QStringLiteral("IOGPIO"),
                      {QStringLiteral("INPUT"), QStringLiteral("OUTPUT"), QStringLiteral("-RSV-"),
                       QStringLiteral("AD")});
    level_ = makeCombo(QStringLiteral("ComboBox24"), {QT_TR_NOOP("BAIXO (0)"), QT_TR_NOOP("ALTO (1)")});
    for (QComboBox *box : {pin_, pull_, mode_, level_})
        box->setCurrentIndex(0);
    adValue_ = makeEdit(QStringLiteral("Edit20"));
    error_ = makeCheck(QStringLiteral("CheckErro"), QT_TR_NOOP("Erro CMD"));
    // Only the radio's answer sets it.
    error_->setEnabled(false);

    // ID, PULL, IO/AD and "AD Value:" are names; PINO and NIVEL are words.
    const std::pair<const char *, QWidget *> rows[] = {{"ID", idGpio_},              {QT_TR_NOOP("PINO"), pin_},
                                                       {"PULL", pull_},              {"IO/AD", mode_},
                                                       {QT_TR_NOOP("NIVEL"), level_}, {"AD Value:", adValue_}};
    int row = 0;
    for (const auto &[caption, control] : rows) {
        grid->addWidget(makeLabel(QStringLiteral("Label") + control->objectName(), QLatin1String(caption)), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }
    // Six rows were added above, so row is 6 here: the check box goes below them, and the stretch
    // set on row 7 takes up the spare height.
    grid->addWidget(error_, row, 1);

    auto *pinRead = makeButton(QStringLiteral("Button149"), QT_TR_NOOP("LE PINO"));
    auto *configRead = makeButton(QStringLiteral("Button150"), QT_TR_NOOP("VERIF PINO"));
    auto *pinWrite = makeButton(QStringLiteral("Button151"), QT_TR_NOOP("ESCREVE PINO"));
    auto *configure = makeButton(QStringLiteral("Button156"), QT_TR_NOOP("CONFIG PINO"));
    grid->addWidget(pinRead, 1, 2);
    grid->addWidget(configRead, 2, 2);
    grid->addWidget(pinWrite, 3, 2);
    grid->addWidget(configure, 4, 2);
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);

    connect(pinRead, &QPushButton::clicked, this, &GpioPage::readPin);
    connect(configRead, &QPushButton::clicked, this, &GpioPage::readPinConfig);
    connect(pinWrite, &QPushButton::clicked, this, &GpioPage::writePin);
    connect(configure, &QPushButton::clicked, this, &GpioPage::configurePin);

    // Start-up state: the radio `ID` passed on last (the first one at start).
    showSharedList(idGpio_, ctx.addressModel);
    // Has to follow showSharedList(), because a combo box without entries cannot hold an index.
    idGpio_->setCurrentIndex(targetAtBuild_);
}

// Before the page is built the index is only remembered, the latest one winning; buildControls()
// applies it.
void GpioPage::followTarget(int index)
{
    if (isBuilt())
        idGpio_->setCurrentIndex(index);
    else
        targetAtBuild_ = index;
}

void GpioPage::send(const QByteArray &request)
{
    // Writes wait too: the radio's answer shows the pin as it now is.
    ctx.session.ask(idGpio_->currentIndex(), request);
}

void GpioPage::readPin()
{
    Guarded([&] { send(LoraGpioRequests::GpioPinRead(pin_->currentIndex())); });
}

void GpioPage::readPinConfig()
{
    Guarded([&] {
        send(LoraGpioRequests::GpioConfigRead(pin_->currentIndex(), pull_->currentIndex(), mode_->currentIndex()));
    });
}

void GpioPage::writePin()
{
    // With GPIO3 and "ALTO (1)" selected this sends pin 3, level 1.
    Guarded([&] { send(LoraGpioRequests::GpioPinWrite(pin_->currentIndex(), level_->currentIndex())); });
}

void GpioPage::configurePin()
{
    Guarded([&] {
        const QByteArray request = LoraGpioRequests::GpioConfigure(pin_->currentIndex(), pull_->currentIndex(),
                                                                mode_->currentIndex(), level_->currentIndex());
        // An empty request means there is nothing to send, and the click then ends without a
        // message.
        if (!request.isEmpty())
            send(request);
    });
}

void GpioPage::showGpioReply(const GpioReply &reply)
{
    ensureBuilt();
    // A failed reply only ticks the box; the other controls keep what they showed.
    if (reply.failed()) {
        error_->setChecked(true);
        return;
    }
    // Each field is optional, and an absent one leaves its control alone: a reply with just pin 5
    // and analogue value 512 changes the pin and the AD text, not level, pull or mode.
    if (reply.pin)
        selectOrClear(pin_, *reply.pin);
    error_->setChecked(false);
    if (reply.level)
        selectOrClear(level_, *reply.level);
    if (reply.analogValue)
        adValue_->setText(QString::number(*reply.analogValue));
    if (reply.pull)
        selectOrClear(pull_, *reply.pull);
    if (reply.mode)
        selectOrClear(mode_, *reply.mode);
}
