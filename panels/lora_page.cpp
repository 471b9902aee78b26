/*
 * Builds the controls for the LoRa modulation parameters and the device class, and carries them
 * between the screen and the selected radio. Button slots turn list rows into requests and hand
 * them to send(), which either asks through the session or just sends the frame. Replies do not
 * come back through send(): the decoder's signals bring them to showLoraReply() and
 * showClassReply(), which convert values back to rows. The signals are connected in the
 * constructor, before the controls exist, so followTarget() stores its index until then and the
 * reply slots build the page first.
 */
#include "panels/lora_page.h"

#include "widgets/error_box.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "session/radio_session.h"
#include "core/pending_reply.h"
#include "link/frame_sender.h"
#include "protocol/lora_gpio_requests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Leaves the list without a choice, so its name shows until the user or a reply picks a row. The
// index is cleared after the items are in, because QComboBox can select the first row by itself
// when it is filled.
QComboBox *Unselected(QComboBox *box, const QString &shownText)
{
    box->setPlaceholderText(shownText);
    box->setCurrentIndex(-1);
    return box;
}
} // namespace

// Connected here and not in buildControls(), so that a target change or a reply that comes before
// the page is first shown is not lost.
LoraPage::LoraPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("FSK_ck"), context, parent)
{
    connect(&ctx.state.targets(), &TargetSelection::targetIdChanged, this, &LoraPage::followTarget);
    connect(&ctx.decoder, &ReplyDecoder::loraReplied, this, &LoraPage::showLoraReply);
    // The TRANSP page listens to the same command for its own item.
    connect(&ctx.decoder, &ReplyDecoder::classReplied, this, &LoraPage::showClassReply);
}

void LoraPage::buildControls()
{
    auto *grid = new QGridLayout(this);

    loraId_ = makeAddressCombo(QStringLiteral("LORAID"));
    grid->addWidget(makeLabel(QStringLiteral("LabelLORAID"), QStringLiteral("ID")), 0, 0);
    grid->addWidget(loraId_, 0, 1);
    // The channels 0..59; no command of this page reads it.
    QComboBox *channel = makeCombo(QStringLiteral("TCB_canal_lora"));
    grid->addWidget(channel, 0, 2);

    // The parameters go by their LoRa names (and the lists' placeholders by
    // the lists' names) in every language.
    auto *param = makeGroup(QStringLiteral("GroupLoraParam"), QStringLiteral("LORA PARAM"));
    auto *paramGrid = new QGridLayout(param);
    power_ = Unselected(makeCombo(QStringLiteral("LORA_POWER"), numberItems(0, 20), param),
                        QStringLiteral("LORA_POWER"));
    bandwidth_ = Unselected(makeCombo(QStringLiteral("LORA_BW"),
                                      {QStringLiteral("125 kHz"), QStringLiteral("250 KHz"),
                                       QStringLiteral("500 KHz")},
                                      param),
                            QStringLiteral("LORA_BW"));
    spreadingFactor_ = Unselected(makeCombo(QStringLiteral("LORA_SF"), numberItems(7, 12), param),
                                  QStringLiteral("LORA_SF"));
    codingRate_ = Unselected(makeCombo(QStringLiteral("LORA_CR"),
                                       {QStringLiteral("4/5"), QStringLiteral("4/6"), QStringLiteral("4/7"),
                                        QStringLiteral("4/8")},
                                       param),
                             QStringLiteral("LORA_CR"));
    fsk_ = makeCheck(QStringLiteral("FSKcheck"), QStringLiteral("FSK"), false, param);
    // Row order on the grid. Each label's object name is "Label" followed by the list's own object
    // name, so renaming a list renames its label too.
    const std::pair<const char *, QComboBox *> paramRows[] = {
        {"POWER", power_}, {"BW", bandwidth_}, {"SF", spreadingFactor_}, {"CR", codingRate_}};
    int row = 0;
    for (const auto &[caption, box] : paramRows) {
        paramGrid->addWidget(makeLabel(QStringLiteral("Label") + box->objectName(), QLatin1String(caption), param),
                             row, 0);
        paramGrid->addWidget(box, row, 1);
        ++row;
    }
    // Column 2 is shared with the two buttons: read in row 0, write in row 1, the check box in row
    // 2, next to the SF list.
    paramGrid->addWidget(fsk_, 2, 2);
    auto *read = makeButton(QStringLiteral("Button38"), QT_TR_NOOP("LE LORA"), param);
    auto *write = makeButton(QStringLiteral("Button37"), QT_TR_NOOP("PROGRAMA LORA"), param);
    paramGrid->addWidget(read, 0, 2);
    paramGrid->addWidget(write, 1, 2);
    grid->addWidget(param, 1, 0, 1, 3);

    auto *classGroup = makeGroup(QStringLiteral("GroupClasse"), QT_TR_NOOP("CLASSE"));
    auto *classGrid = new QGridLayout(classGroup);
    deviceClass_ = makeCombo(QStringLiteral("perrfil_CLASSE"),
                             {QT_TR_NOOP("CLASSE A"), QT_TR_NOOP("CLASSE B (RSV)"), QT_TR_NOOP("CLASSE C")},
                             classGroup);
    // Unlike the parameter lists', this placeholder is a word, not the
    // list's name.
    setPlaceholder(deviceClass_, QT_TR_NOOP("CLASSE A"));
    window_ = makeCombo(QStringLiteral("janela_CLASSE"),
                        {QStringLiteral("5s"), QStringLiteral("10s"), QStringLiteral("15s")}, classGroup);
    window_->setCurrentIndex(0);
    classGrid->addWidget(makeLabel(QStringLiteral("Labelperrfil_CLASSE"), QT_TR_NOOP("CLASSE"), classGroup), 0, 0);
    classGrid->addWidget(deviceClass_, 0, 1);
    classGrid->addWidget(makeLabel(QStringLiteral("Labeljanela_CLASSE"), QT_TR_NOOP("JANELA"), classGroup), 1, 0);
    classGrid->addWidget(window_, 1, 1);
    auto *classWrite = makeButton(QStringLiteral("Button71"), QT_TR_NOOP("PROGRAMA CLASSE"), classGroup);
    auto *classRead = makeButton(QStringLiteral("Button157"), QT_TR_NOOP("VERIFICA CLASSE"), classGroup);
    classGrid->addWidget(classWrite, 0, 2);
    classGrid->addWidget(classRead, 1, 2);
    grid->addWidget(classGroup, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);

    connect(read, &QPushButton::clicked, this, &LoraPage::readLora);
    connect(write, &QPushButton::clicked, this, &LoraPage::writeLora);
    connect(classWrite, &QPushButton::clicked, this, &LoraPage::writeClass);
    connect(classRead, &QPushButton::clicked, this, &LoraPage::readClass);

    // Start-up state: the radio `ID` passed on last (the first one at
    // start), no channel chosen.
    showSharedList(loraId_, ctx.addressModel);
    fillNumbers(channel, 0, 59);
    // Comes after showSharedList(), since a row can be selected only once the list has its items.
    loraId_->setCurrentIndex(targetAtBuild_);
}

// Before the controls are built loraId_ is null, so the index is kept in targetAtBuild_ and
// buildControls() applies it at its end.
void LoraPage::followTarget(int index)
{
    if (isBuilt())
        loraId_->setCurrentIndex(index);
    else
        targetAtBuild_ = index;
}

// The row of `LORAID` goes out unchanged as the target, with no offset between row and address.
// Without an awaited reply the pending entry is cleared after sending, so an earlier request does
// not stay registered as waiting.
void LoraPage::send(const QByteArray &request, bool awaitReply)
{
    if (awaitReply) {
        ctx.session.ask(loraId_->currentIndex(), request);
    } else {
        ctx.sender.sendFrame(loraId_->currentIndex(), request);
        ctx.pending.clear();
    }
}

void LoraPage::readLora()
{
    Guarded([&] { send(LoraGpioRequests::LoraRead(), true); });
}

void LoraPage::writeLora()
{
    Guarded([&] {
        // These are rows, not the values shown: SF 9 goes as 2 and coding rate 4/6 as 1, while
        // power equals its row. A list without a choice gives -1. showLoraReply() does the
        // opposite conversion, so a change to a list's items must be matched there.
        send(LoraGpioRequests::LoraWrite(power_->currentIndex(), bandwidth_->currentIndex(),
                                      spreadingFactor_->currentIndex(), fsk_->isChecked(),
                                      codingRate_->currentIndex()),
             true);
    });
}

void LoraPage::writeClass()
{
    // Sent without waiting for a reply, unlike the parameter write. To see the class the radio
    // reports, readClass() has to be used afterwards.
    Guarded([&] { send(LoraGpioRequests::ClassWrite(deviceClass_->currentIndex(), window_->currentIndex()), false); });
}

void LoraPage::readClass()
{
    Guarded([&] { send(LoraGpioRequests::ClassRead(), true); });
}

// Each field is optional, and one that is absent from the reply leaves its control as it was.
void LoraPage::showLoraReply(const LoraReply &reply)
{
    ensureBuilt();
    if (reply.address)
        selectOrClear(loraId_, *reply.address);
    if (reply.power)
        selectOrClear(power_, *reply.power);
    if (reply.bandwidth)
        selectOrClear(bandwidth_, *reply.bandwidth);
    // FSK has no spreading factor, so the SF list is emptied and the box ticked. A reply that
    // carries a spreading factor unticks it; one with neither changes nothing here.
    if (reply.fsk()) {
        spreadingFactor_->setCurrentIndex(-1);
        fsk_->setChecked(true);
    } else if (reply.spreadingFactor) {
        // The list starts at SF 7: a reported 7 is row 0 and 12 is row 5.
        selectOrClear(spreadingFactor_, *reply.spreadingFactor - 7);
        fsk_->setChecked(false);
    }
    // Coding rates are counted from 1 in the reply: 1 is row 0 (4/5) and 4 is row 3 (4/8).
    if (reply.codingRate)
        selectOrClear(codingRate_, *reply.codingRate - 1);
}

void LoraPage::showClassReply(const ClassReply &reply)
{
    // The signal also carries replies meant for another page. They are turned away before
    // ensureBuilt(), so they do not build this page needlessly.
    if (!reply.isDeviceClass())
        return;
    ensureBuilt();
    if (reply.first)
        selectOrClear(deviceClass_, *reply.first);
    if (reply.second)
        selectOrClear(window_, *reply.second);
}
