/*
 * Lays out the telephone-line controls and turns each button press into a request for the main
 * target. Every slot builds its request with a protocol function inside Guarded and passes it to
 * one shared helper, which picks the address and sends the frame. The page remembers no line or
 * tone state; the only input it reads back is the digits field.
 */
#include "panels/dtmf_page.h"

#include "widgets/error_box.h"
#include "core/shared_state.h"
#include "link/frame_sender.h"
#include "protocol/service_requests.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Keypad captions row by row: a key's code is its position here.
constexpr const char *KeyCaptions[16] = {"1", "2", "3", "A", "4", "5", "6", "B",
                                         "7", "8", "9", "C", "*", "0", "#", "D"};
// Number in the object name of the first key. Code 0 becomes Button42 and code 15 Button57, just
// below the Button58 used for silence.
constexpr int FirstKeyButton = 42;
} // namespace

// Creates no controls: the digits field stays null until buildControls() has run.
DtmfPage::DtmfPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("DTMF"), context, parent)
{
}

void DtmfPage::buildControls()
{
    auto *grid = new QGridLayout(this);
    QPushButton *offHook = makeButton(QStringLiteral("Button40"), QT_TR_NOOP("Tira Gancho"));
    QPushButton *onHook = makeButton(QStringLiteral("Button41"), QT_TR_NOOP("Poe Gancho"));
    grid->addWidget(offHook, 0, 0, 1, 2);
    grid->addWidget(onHook, 0, 2, 1, 2);

    // The code drives name, caption and place together, so reordering KeyCaptions also changes
    // what is sent. Key "0" has code 13: it is named Button55 and sits in row 1 + 13 / 4 = 4,
    // column 13 % 4 = 1.
    for (int code = 0; code < 16; ++code) {
        // The keys' captions are the keypad's symbols, the same in every language.
        QPushButton *key = makeButton(QStringLiteral("Button%1").arg(FirstKeyButton + code),
                                      QLatin1String(KeyCaptions[code]));
        grid->addWidget(key, 1 + code / 4, code % 4);
        // The code is captured by value because the loop variable is gone by the time a key is
        // clicked.
        connect(key, &QPushButton::clicked, this, [this, code] { sendKey(code); });
    }

    QPushButton *silence = makeButton(QStringLiteral("Button58"), QT_TR_NOOP("Silencio"));
    QPushButton *continuous = makeButton(QStringLiteral("Button59"), QT_TR_NOOP("Modo Continuo"));
    QPushButton *pulsed = makeButton(QStringLiteral("Button60"), QT_TR_NOOP("Modo Pulsado"));
    grid->addWidget(silence, 5, 0);
    grid->addWidget(continuous, 5, 1, 1, 2);
    grid->addWidget(pulsed, 5, 3);
    // The field starts with its own name, as the radios' tools always had
    // it: digits to send, not a caption, so no language changes it.
    dtmfDigitsEdit_ = makeEdit(QStringLiteral("sDTMF"), QStringLiteral("sDTMF"));
    // The request carries the length in one byte.
    dtmfDigitsEdit_->setMaxLength(DtmfStringMaxLength);
    QPushButton *sendString = makeButton(QStringLiteral("Button61"), QStringLiteral("DTMF")); // a name
    grid->addWidget(dtmfDigitsEdit_, 6, 0, 1, 3);
    grid->addWidget(sendString, 6, 3);
    grid->setRowStretch(7, 1);

    connect(offHook, &QPushButton::clicked, this, &DtmfPage::takeLineOffHook);
    connect(onHook, &QPushButton::clicked, this, &DtmfPage::putLineOnHook);
    connect(silence, &QPushButton::clicked, this, &DtmfPage::sendSilence);
    connect(continuous, &QPushButton::clicked, this, &DtmfPage::selectContinuousTone);
    connect(pulsed, &QPushButton::clicked, this, &DtmfPage::selectPulsedTone);
    connect(sendString, &QPushButton::clicked, this, &DtmfPage::sendDigitString);
}

// Looks up the target at each send, so a newly chosen target takes effect from the next press.
void DtmfPage::sendToMainTarget(const QByteArray &request)
{
    ctx.sender.sendFrame(ctx.state.targets().targetId(), request);
}

void DtmfPage::takeLineOffHook()
{
    Guarded([&] { sendToMainTarget(DtmfLineRequest(DtmfLineAction::OffHook)); });
}

void DtmfPage::putLineOnHook()
{
    Guarded([&] { sendToMainTarget(DtmfLineRequest(DtmfLineAction::OnHook)); });
}

// Takes the keypad position, not the digit on the key: "1" sends 0 and "0" sends 13.
void DtmfPage::sendKey(int keyCode)
{
    Guarded([&] { sendToMainTarget(DtmfKeyRequest(keyCode)); });
}

void DtmfPage::sendSilence()
{
    Guarded([&] { sendToMainTarget(DtmfLineRequest(DtmfLineAction::Silence)); });
}

void DtmfPage::selectContinuousTone()
{
    Guarded([&] { sendToMainTarget(DtmfLineRequest(DtmfLineAction::ContinuousTone)); });
}

void DtmfPage::selectPulsedTone()
{
    Guarded([&] { sendToMainTarget(DtmfLineRequest(DtmfLineAction::PulsedTone)); });
}

void DtmfPage::sendDigitString()
{
    Guarded([&] {
        // Each step writes its result back into the field, so the user sees the same text that the
        // request is then built from.
        dtmfDigitsEdit_->setText(dtmfDigitsEdit_->text().toUpper());
        dtmfDigitsEdit_->setText(TrimBlanksLeft(dtmfDigitsEdit_->text()));
        dtmfDigitsEdit_->setText(TrimBlanksRight(dtmfDigitsEdit_->text()));
        // The characters themselves go out, not key codes, and unchecked.
        sendToMainTarget(DtmfStringRequest(dtmfDigitsEdit_->text()));
    });
}
