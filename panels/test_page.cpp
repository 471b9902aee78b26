/*
 * Sends the test and service commands of a radio: the chosen test command, once or repeatedly, and
 * LED, mesh, production number and event requests. Button and timer slots run inside Guarded,
 * which catches a handler's error, while the work is done in functions that may throw. Number
 * fields are committed into members when left, and the requests use those members rather than the
 * text. The target and relay chosen here are mirrored into the shared state, which stands in for
 * the controls until the page is built. Code reachable before that must check isBuilt or call
 * ensureBuilt, since the control pointers are not usable earlier.
 */
#include "panels/test_page.h"

#include "widgets/error_box.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "core/pending_reply.h"
#include "decode/reply_decoder.h"
#include "link/frame_sender.h"
#include "protocol/test_command_requests.h"
#include "link/transmit_echo.h"
#include "widgets/leave_hook.h"
#include "panels/link_quality_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>

namespace {
// What `IDDest` shows at start.
constexpr int kFirstTestTarget = 1;

// Intervals of `TRepete`, by item index.
constexpr int kRepeatIntervalsMs[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1500, 2000, 3000, 5000, 10000};

// Limits the length and accepts digits alone, so a minus sign cannot be typed. The pattern allows
// an empty field: for 3 digits it is \d{0,3}. The edit owns the validator.
void digitsOnly(QLineEdit *edit, int digits)
{
    edit->setMaxLength(digits);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), edit));
}
} // namespace

TestPage::TestPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Comandos"), context, parent)
{
    // The shared state mirrors `IDDest` and the relay from start on; until
    // the page is first shown it holds them alone, and `IDDest` starts from
    // there.
    ctx.state.targets().setTestTargetId(kFirstTestTarget);
    // No relay to begin with, matching a `VIA` box that is made unticked.
    ctx.state.targets().setRelay(std::nullopt);
    // `IDDest` follows a user's change of `ID` and a remote read.
    connect(&ctx.state.targets(), &TargetSelection::targetIdChanged, this, [this](int index) {
        // targetReach is a set of flags; without the TestList flag the change is meant for other
        // lists and this one keeps its choice.
        if (!(ctx.state.targets().targetReach() & TargetSelection::TestList))
            return;
        // Both branches end with the same shared value. The list passes it on through
        // currentIndexChanged, while the unbuilt page applies the list's range rule itself: 2048
        // is stored as -1.
        if (isBuilt())
            targetList_->setCurrentIndex(index);
        else
            ctx.state.targets().setTestTargetId(addressListIndex(index));
    });
    connect(&ctx.state.targets(), &TargetSelection::testTargetIdRequested, this, [this](int index) {
        // The list reports its own changes to the shared state, so the comparison keeps an index
        // it already shows from going round again.
        if (isBuilt() && targetList_->currentIndex() != index)
            targetList_->setCurrentIndex(index);
    });
    // "Resposta Auto" re-sends the command the page shows.
    connect(&ctx.decoder, &ReplyDecoder::testCommandResendRequested, this, [this] {
        // The request can arrive before the page was ever shown, and sendTestCommand reads the
        // command and target lists.
        ensureBuilt();
        sendTestCommand();
    });
}

// Makes the controls, lays them out, connects them and then sets start values and visibility. The
// order matters towards the end: a shared list is attached before its index is set, and `IDDest`
// is connected only once it shows the stored target.
void TestPage::buildControls()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(3);
    // The items, by index, are the commands of TestCommandRequest. Those
    // that the radios' own documentation names (PING, RSSI, TRACEROUTE,
    // N-BYTES, Tab_Rep, PIMA, RESET, XTAL CPU, INTELBRAS-228, the command
    // numbers) are names and stay as written in every language; the ones
    // that describe what they do in Portuguese are translated.
    commandList_ = makeCombo(QStringLiteral("Comando"), {
        QStringLiteral("PING"),
        QStringLiteral("RSSI"),
        QStringLiteral("RETRY+RSSI"),
        QT_TR_NOOP("RUÍDO"),
        QT_TR_NOOP("RUÍDO LOCAL"),
        QT_TR_NOOP("RSSI REMOTO (Produção)"),
        QT_TR_NOOP("ESPECTRO"),
        QStringLiteral("TRACEROUTE"),
        QStringLiteral("N-BYTES (ECHO 160)"),
        QT_TR_NOOP("Teste Gerador (PRODUÇÃO)"),
        QT_TR_NOOP("Temperatura"),
        QStringLiteral("Tab_Rep"),
        QT_TR_NOOP("Limpa Tabela Repeticao(190)"),
        QStringLiteral("PIMA"),
        QT_TR_NOOP("ALARME N-BYTES (01)"),
        QT_TR_NOOP("ANALISE-SINCRONISMO"),
        QT_TR_NOOP("HISTOGRAMA"),
        QT_TR_NOOP("PULSA RLY"),
        QStringLiteral("N-BYTES CMD 50"),
        QT_TR_NOOP("DESLIGA SS   [136-2]"),
        QT_TR_NOOP("LIGA SS          [136-3]"),
        QStringLiteral("RESET            [136-4]"),
        QT_TR_NOOP("PERDE SYNC [136-5]"),
        QT_TR_NOOP("LIGA PTO-PTO [136-6]"),
        QT_TR_NOOP("DES PTO-PTO [136-7]"),
        QStringLiteral("XTAL CPU       [209-8]"),
        QStringLiteral("INTELBRAS-228"),
        QT_TR_NOOP("Tab Gateway"),
        QT_TR_NOOP("LIGA REP TLI [136-10]"),
        QT_TR_NOOP("DES REP TLI  [136-11]"),
        QT_TR_NOOP("50 CANAIS      [136-12]"),
        QT_TR_NOOP("35 CANAIS      [136-13]"),
        QT_TR_NOOP("EVENTO_SENSOR [10]"),
        QStringLiteral("10 RSSI (161)"),
        QT_TR_NOOP("RÁDIO_BARRAMENTO")});
    // Item 1 is RSSI. The item order is part of the protocol side, as sendSelectedCommand passes
    // the bare index to TestCommandRequest.
    commandList_->setCurrentIndex(1);
    QPushButton *envia = makeButton(QStringLiteral("EnviaComando"), QStringLiteral("SEND")); // English in either language
    grid->addWidget(commandList_, 0, 0, 1, 2);
    grid->addWidget(envia, 0, 2);

    // Empty for now; the shared address model is attached further down, after the connections.
    targetList_ = makeAddressCombo(QStringLiteral("IDDest"));
    relayCheck_ = makeCheck(QStringLiteral("VIA"), QStringLiteral("VIA"));
    relayList_ = makeAddressCombo(QStringLiteral("IDVIA"));
    // Shown as long as no relay radio is selected.
    relayList_->setPlaceholderText(QStringLiteral("IDVIA"));
    grid->addWidget(targetList_, 1, 0);
    grid->addWidget(relayCheck_, 1, 1);
    grid->addWidget(relayList_, 1, 2);

    repeatCheck_ = makeCheck(QStringLiteral("Repete"), QT_TR_NOOP("Repete"));
    // The items pair with kRepeatIntervalsMs by index, 15 in both: item 10, "1,5s", is 1500 ms. A
    // new interval has to be added at the same place in both.
    repeatIntervalList_ = makeCombo(QStringLiteral("TRepete"),
                         {QT_TR_NOOP("0,1s"), QT_TR_NOOP("0,2s"), QT_TR_NOOP("0,3s"),
                          QT_TR_NOOP("0,4s"), QT_TR_NOOP("0,5s"), QT_TR_NOOP("0,6s"),
                          QT_TR_NOOP("0,7s"), QT_TR_NOOP("0,8s"), QT_TR_NOOP("0,9s"),
                          QStringLiteral("1s"), QT_TR_NOOP("1,5s"), QStringLiteral("2s"),
                          QStringLiteral("3s"), QStringLiteral("5s"), QStringLiteral("10s")});
    // The decimal comma is Portuguese; whole seconds read the same in English.
    repeatIntervalList_->setPlaceholderText(QStringLiteral("1s"));
    byteCountEdit_ = makeEdit(QStringLiteral("TNumBytes"), QStringLiteral("0"));
    // Three digits let 999 be typed; leaving the field brings it down to the limit of 500.
    digitsOnly(byteCountEdit_, 3);
    new LeaveHook(byteCountEdit_, [this] { commitByteCount(); });
    auto *numBytesRow = new QHBoxLayout;
    numBytesRow->addWidget(new QLabel(QStringLiteral("N"), this));
    numBytesRow->addWidget(byteCountEdit_);
    grid->addWidget(repeatCheck_, 2, 0);
    grid->addWidget(repeatIntervalList_, 2, 1);
    grid->addLayout(numBytesRow, 2, 2);
    // Until the interval is chosen the timer runs at the form's 2 s, although
    // the list reads "1s".
    repeatTimer_ = new QTimer(this);
    repeatTimer_->setObjectName(QStringLiteral("Timer1"));
    repeatTimer_->setInterval(2000);

    QCheckBox *cabecalho = makeCheck(QStringLiteral("Cabecalho"), QT_TR_NOOP("Cabecalho"));
    QCheckBox *resposta = makeCheck(QStringLiteral("Resposta200"), QT_TR_NOOP("Resposta Auto"));
    QCheckBox *repeteResposta = makeCheck(QStringLiteral("RepeteResposta"), QT_TR_NOOP("Repete apos Resposta"));
    // The shared option decides the tick from here on, replacing the unticked state given by
    // makeCheck.
    bindOption(cabecalho, DisplayOptions::ColumnHeaders);
    bindOption(resposta, DisplayOptions::AutoResend);
    bindOption(repeteResposta, DisplayOptions::ResendOnceMore);
    grid->addWidget(cabecalho, 3, 0);
    grid->addWidget(resposta, 3, 1);
    grid->addWidget(repeteResposta, 3, 2);

    QGroupBox *comms = makeGroup(QStringLiteral("GroupBoxTesteComunicacao"), QT_TR_NOOP("Teste de Comunicação"));
    auto *commsLayout = new QGridLayout(comms);
    // The group is passed as parent so that hiding or showing it takes its boxes along.
    QCheckBox *alarme = makeCheck(QStringLiteral("Alarme"), QStringLiteral("QPLEX"), false, comms);
    QCheckBox *m39 = makeCheck(QStringLiteral("m39"), QT_TR_NOOP("Mostra 39"), false, comms);
    QCheckBox *ackSurgard = makeCheck(QStringLiteral("AckSurgard"), QStringLiteral("ACK SURGARD"), false, comms);
    QCheckBox *surgard = makeCheck(QStringLiteral("Surgard"), QStringLiteral("Surgard"), false, comms);
    bindOption(alarme, DisplayOptions::AlarmRecords);
    bindOption(m39, DisplayOptions::ShowCommand39);
    bindOption(ackSurgard, DisplayOptions::AckReceiverRecords);
    bindOption(surgard, DisplayOptions::ReceiverRecords);
    commsLayout->addWidget(alarme, 0, 0);
    commsLayout->addWidget(m39, 0, 1);
    commsLayout->addWidget(ackSurgard, 1, 0);
    commsLayout->addWidget(surgard, 1, 1);
    comms->setVisible(false); // nothing shows the communication-test options
    grid->addWidget(comms, 4, 0, 1, 3);

    QGroupBox *leds = makeGroup(QStringLiteral("GroupBoxLeds"), QStringLiteral("LEDS"));
    auto *ledRow = new QHBoxLayout(leds);
    led1_ = makeCheck(QStringLiteral("LED1"), QStringLiteral("LED1"), false, leds);
    led2_ = makeCheck(QStringLiteral("LED2"), QStringLiteral("LED2"), false, leds);
    led3_ = makeCheck(QStringLiteral("LED3"), QStringLiteral("LED3"), false, leds);
    QPushButton *ledButton = makeButton(QStringLiteral("Button4"), QStringLiteral("LED"), leds);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(led1_), static_cast<QWidget *>(led2_),
                       static_cast<QWidget *>(led3_), static_cast<QWidget *>(ledButton)})
        ledRow->addWidget(w);
    grid->addWidget(leds, 5, 0, 1, 3);

    meshFactorButton_ = makeButton(QStringLiteral("bfm"), QStringLiteral("MESH Factor/Mask"));
    // The digits 0 to 9 sit at their own index, so the index can be sent as the value.
    fm_ = makeCombo(QStringLiteral("FM"), numberItems(0, 9));
    // Made without items: this list and the next receive the shared hexadecimal model below.
    mmi_ = makeCombo(QStringLiteral("MMI"));
    mmv_ = makeCombo(QStringLiteral("MMV"));
    attenuatorCheck_ = makeCheck(QStringLiteral("Atenuador"), QStringLiteral("Atten"), true);
    grid->addWidget(meshFactorButton_, 6, 0);
    grid->addWidget(fm_, 6, 1);
    grid->addWidget(attenuatorCheck_, 6, 2);
    QLabel *outboundLabel = makeLabel(QStringLiteral("Label32"), QT_TR_NOOP("IDA"));
    QLabel *returnLabel = makeLabel(QStringLiteral("Label41"), QT_TR_NOOP("VOLTA"));
    grid->addWidget(outboundLabel, 7, 0);
    grid->addWidget(mmi_, 7, 1);
    grid->addWidget(returnLabel, 8, 0);
    grid->addWidget(mmv_, 8, 1);

    QGroupBox *evento = makeGroup(QStringLiteral("EVENTO"), QT_TR_NOOP("EVENTO"));
    auto *eventGrid = new QGridLayout(evento);
    evn_ = makeEdit(QStringLiteral("evn"), QStringLiteral("0"), evento);
    digitsOnly(evn_, 4);
    // Four digits although the zone is typed with three: "Sequencial" can
    // carry it up to 9999, and the field shows the whole value.
    zona_ = makeEdit(QStringLiteral("zona"), QStringLiteral("0"), evento);
    // The limit of 9999 in commitEventZone and generateEvent fits these four digits.
    digitsOnly(zona_, 4);
    sequentialCheck_ = makeCheck(QStringLiteral("zseq"), QT_TR_NOOP("Sequencial"), false, evento);
    QPushButton *geraEvento = makeButton(QStringLiteral("Button31"), QT_TR_NOOP("GERA EVENTO"), evento);
    new LeaveHook(evn_, [this] { commitEventCode(); });
    new LeaveHook(zona_, [this] { commitEventZone(); });
    eventGrid->addWidget(evn_, 0, 0);
    eventGrid->addWidget(zona_, 0, 1);
    eventGrid->addWidget(sequentialCheck_, 1, 0);
    eventGrid->addWidget(geraEvento, 1, 1);
    grid->addWidget(evento, 9, 0, 1, 2);

    QGroupBox *producao = makeGroup(QStringLiteral("GroupBox4"), QT_TR_NOOP("Produção"));
    auto *prodGrid = new QGridLayout(producao);
    productionNumberEdit_ = makeEdit(QStringLiteral("NUMPROD"), QString(), producao);
    // Five digits are needed for 65535; a larger entry such as 70000 is cut to that when the field
    // is left.
    digitsOnly(productionNumberEdit_, 5);
    new LeaveHook(productionNumberEdit_, [this] { commitProductionNumber(); });
    QPushButton *wrNumProd = makeButton(QStringLiteral("BitBtn2"), QStringLiteral("WR NUM PROD"), producao);
    QPushButton *rdNumProd = makeButton(QStringLiteral("BitBtn3"), QStringLiteral("RD NUM PROD"), producao);
    prodGrid->addWidget(productionNumberEdit_, 0, 0);
    prodGrid->addWidget(wrNumProd, 1, 0);
    prodGrid->addWidget(rdNumProd, 2, 0);
    grid->addWidget(producao, 9, 2);
    QPushButton *enlace = makeButton(QStringLiteral("bEnlace"), QT_TR_NOOP("ENLACE…"));
    setTip(enlace, QT_TR_NOOP("Qualidade do enlace: gráfico ao vivo e mapa da malha"));
    grid->addWidget(enlace, 10, 0);
    grid->setRowStretch(11, 1);

    // Button and timer share one slot, so the first SEND with `Repete` ticked also starts the
    // repetition.
    connect(envia, &QPushButton::clicked, this, &TestPage::sendTestCommand);
    connect(repeatTimer_, &QTimer::timeout, this, &TestPage::sendTestCommand);
    connect(repeatIntervalList_, &QComboBox::activated, this, &TestPage::setRepeatInterval);
    connect(ledButton, &QPushButton::clicked, this, &TestPage::sendLeds);
    connect(meshFactorButton_, &QPushButton::clicked, this, &TestPage::sendMeshFactor);
    connect(wrNumProd, &QPushButton::clicked, this, &TestPage::writeProductionNumber);
    connect(rdNumProd, &QPushButton::clicked, this, &TestPage::readProductionNumber);
    connect(geraEvento, &QPushButton::clicked, this, &TestPage::generateEvent);
    connect(enlace, &QPushButton::clicked, this, &TestPage::openLinkQuality);

    // showSharedList clears the selection, so the start indexes have to be set after these calls.
    showSharedList(targetList_, ctx.addressModel);
    showSharedList(relayList_, ctx.addressModel);
    showSharedList(mmi_, ctx.hexAddressModel);
    showSharedList(mmv_, ctx.hexAddressModel);
    // The factor starts at item 3, which is also the digit 3.
    fm_->setCurrentIndex(3);
    // Index 0 is "000" in the hexadecimal list.
    mmi_->setCurrentIndex(0);
    mmv_->setCurrentIndex(0);
    // Takes over the target held while the page was unbuilt. Connected any earlier, the list would
    // have overwritten it with the -1 from showSharedList.
    targetList_->setCurrentIndex(ctx.state.targets().testTargetId());
    // Mirrored into the shared state for the pages that send to it.
    connect(targetList_, &QComboBox::currentIndexChanged, &ctx.state.targets(), &TargetSelection::setTestTargetId);

    // Every frame of every page goes through the relay chosen here.
    const auto publishRelay = [this] {
        // Runs on a change of either control: with radio 5 selected, ticking `VIA` publishes 5 and
        // unticking it publishes no relay, while the list keeps its selection for the next tick.
        ctx.state.targets().setRelay(relayCheck_->isChecked() ? std::optional<int>(relayList_->currentIndex()) : std::nullopt);
    };
    connect(relayCheck_, &QCheckBox::toggled, this, publishRelay);
    connect(relayList_, &QComboBox::currentIndexChanged, this, publishRelay);

    // Service controls; the communication-test options stay hidden even
    // should their group be shown.
    for (QWidget *w : std::initializer_list<QWidget *>{alarme, m39, ackSurgard, surgard, attenuatorCheck_,
                                                       outboundLabel, returnLabel, evento, producao})
        w->setVisible(false);
    // showMeshControls may have been called before the build; the flag carries that request to
    // here.
    for (QWidget *w : meshControls())
        w->setVisible(meshControlsShown_);
}

// Names the controls in one place for the build and for showMeshControls. The pointers are valid
// only once the page is built.
std::array<QWidget *, 4> TestPage::meshControls() const
{
    return {meshFactorButton_, fm_, mmi_, mmv_};
}

void TestPage::showMeshControls()
{
    // Remembered first, so an unbuilt page applies it in buildControls; a built one is updated
    // right away.
    meshControlsShown_ = true;
    if (isBuilt())
        for (QWidget *w : meshControls())
            w->setVisible(true);
}

// Reads a field as a number, limits it and writes the result back, so the user sees the value that
// will be used: with 0 to 500, "700" becomes "500" and "007" becomes "7". Text that is no number
// throws before anything is written, and the caller's member keeps its last value.
int TestPage::commitNumber(QLineEdit *edit, int lowest, int highest)
{
    const int value = std::clamp(ParseInteger(edit->text()), lowest, highest);
    edit->setText(QString::number(value));
    return value;
}

// Common entry for SEND, the timer and the automatic resend.
void TestPage::sendTestCommand()
{
    Guarded([&] { sendSelectedCommand(); });
}

// Settles the timer first, then sends. The command, target and byte count are read anew at each
// call, so a running repetition follows changes made between two ticks.
void TestPage::sendSelectedCommand()
{
    // Unticking `Repete` lets exactly one more command leave, at the next tick.
    if (!repeatCheck_->isChecked())
        repeatTimer_->stop();
    else if (!repeatTimer_->isActive())
        repeatTimer_->start();

    const int item = commandList_->currentIndex();
    const int target = targetList_->currentIndex();
    try {
        // The generator test has no request bytes for sendFrame; it is built as a whole frame with
        // the target inside and leaves by its own route.
        if (item == TestItemGenerator) {
            sendGeneratorTestFrame(target);
            return;
        }
        // Uses the count committed on leaving the field, not text still being typed.
        const QByteArray request = TestCommandRequest(item, nBytesCount_);
        // An item that yields no request bytes sends nothing.
        if (!request.isEmpty())
            ctx.sender.sendFrame(target, request);
    } catch (...) {
        // Stop before the error box opens: its modal loop would keep the
        // timer ticking and stack one box per tick. `Repete` stays as the
        // user set it, so the next SEND starts the repetition again.
        repeatTimer_->stop();
        // Passed on so that Guarded, in sendTestCommand, still sees the error.
        throw;
    }
    // Set after the send, so a command that failed to leave does not make the page wait for a
    // spectrum.
    if (item == TestItemEspectro)
        ctx.pending.setSpectrumExpected(true);
}

void TestPage::sendGeneratorTestFrame(int target)
{
    // The frame carries the current number and the counter moves on at once, so repeated frames
    // can be told apart.
    const QByteArray frame = GeneratorTestFrame(target, generatorTestSeq_++);
    // Not a command frame: written as it stands, with an echo of its own.
    ctx.sender.writeRaw(frame);
    // Echoed after the write: if writing throws, no frame is shown as sent.
    EchoFrame(frame, false, ctx.echo, ctx.terminal);
}

// Restarts the timer so the new interval counts from now. This happens with `Repete` unticked too;
// the first tick then stops the timer and sends a single command.
void TestPage::setRepeatInterval()
{
    Guarded([&] {
        repeatTimer_->stop();
        const int item = repeatIntervalList_->currentIndex();
        // Item 5, "0,6s", gives 600 ms. Without a valid selection the interval is 1000 ms, as the
        // placeholder "1s" reads.
        repeatTimer_->setInterval(item >= 0 && item < int(std::size(kRepeatIntervalsMs)) ? kRepeatIntervalsMs[item] : 1000);
        repeatTimer_->start();
    });
}

void TestPage::commitByteCount()
{
    // The member is assigned after commitNumber returns, so a field that cannot be read leaves the
    // previous count in force.
    Guarded([&] { nBytesCount_ = commitNumber(byteCountEdit_, 0, 500); });
}

void TestPage::sendLeds()
{
    Guarded([&] {
        // Goes to the main target, not to the one chosen in `IDDest`; the production number and
        // event requests do the same.
        ctx.sender.sendFrame(ctx.state.targets().targetId(),
                             LedRequest(led1_->isChecked(), led2_->isChecked(), led3_->isChecked()));
    });
}

void TestPage::sendMeshFactor()
{
    Guarded([&] {
        // Unlike the LED request this goes to `IDDest`. The list indexes are the values
        // themselves: "01F" in a hexadecimal list is index 31.
        ctx.sender.sendFrame(targetList_->currentIndex(),
                             MeshFactorRequest(fm_->currentIndex(), mmi_->currentIndex(), mmv_->currentIndex(),
                                               attenuatorCheck_->isChecked()));
    });
}

void TestPage::commitProductionNumber()
{
    // The upper limit is the largest value that fits the 16 bits of the write request.
    Guarded([&] { productionNumber_ = commitNumber(productionNumberEdit_, 0, 65535); });
}

void TestPage::writeProductionNumber()
{
    Guarded([&] {
        // Sends the committed number; its range makes the narrowing cast lossless.
        ctx.sender.sendFrame(ctx.state.targets().targetId(), ProductionNumberWriteRequest(uint16_t(productionNumber_)));
    });
}

void TestPage::readProductionNumber()
{
    // Takes nothing from the number field and leaves the committed number alone.
    Guarded([&] { ctx.sender.sendFrame(ctx.state.targets().targetId(), ProductionNumberReadRequest()); });
}

void TestPage::commitEventCode()
{
    // Kept apart from the zone, so leaving one field never changes the other.
    Guarded([&] { eventCode_ = commitNumber(evn_, 0, 9999); });
}

void TestPage::commitEventZone()
{
    // Typing a zone also sets where the sequential count goes on from.
    Guarded([&] { eventZone_ = commitNumber(zona_, 0, 9999); });
}

void TestPage::generateEvent()
{
    Guarded([&] {
        // Sent before the zone advances. An error here leaves the block, so the same zone is used
        // by the next attempt.
        ctx.sender.sendFrame(ctx.state.targets().targetId(), GenerateEventRequest(uint16_t(eventCode_), uint16_t(eventZone_)));
        // Changed in the shared options, so it holds for whatever else reads them, and only after
        // the request has gone out.
        ctx.state.options().set(DisplayOptions::DecimalNumbers, false);
        if (sequentialCheck_->isChecked()) {
            // Zone 41 is sent and the field then shows 42; at 9999 the count stays there instead
            // of wrapping. Member and field are updated together, so leaving the field later
            // commits the same number.
            eventZone_ = std::min(eventZone_ + 1, 9999);
            zona_->setText(QString::number(eventZone_));
        }
    });
}

void TestPage::openLinkQuality()
{
    // The target and relay are read from the controls below, so they have to exist.
    ensureBuilt();
    // Made on first use and kept, so opening it again returns to the same window.
    if (!linkQuality_)
        linkQuality_ = new LinkQualityWindow(ctx.session, this);
    // Passed at each opening, before the window shows, so it starts from the target and relay
    // chosen now rather than those of the last time.
    linkQuality_->setStartTarget(targetList_->currentIndex(),
                                 relayCheck_->isChecked() ? std::optional<int>(relayList_->currentIndex())
                                                          : std::nullopt);
    linkQuality_->show();
    // show does nothing for a window that is already visible behind others; raising and activating
    // bring it to the front.
    linkQuality_->raise();
    linkQuality_->activateWindow();
}
