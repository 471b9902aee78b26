#include "panels/dtmf_page.h"

#include "widgets/error_box.h"
#include "core/shared_state.h"
#include "link/frame_sender.h"
#include "link/service_requests.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr uint8_t LineCommand = 111; // 0x6F
// Keypad captions row by row: a key's code is its position here.
constexpr const char *KeyCaptions[16] = {"1", "2", "3", "A", "4", "5", "6", "B",
                                         "7", "8", "9", "C", "*", "0", "#", "D"};
constexpr int FirstKeyButton = 42;
} // namespace

DtmfPage::DtmfPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("DTMF"), context, parent)
{
    auto *grid = new QGridLayout(this);
    QPushButton *offHook = makeButton(QStringLiteral("Button40"), QStringLiteral("Tira Gancho"));
    QPushButton *onHook = makeButton(QStringLiteral("Button41"), QStringLiteral("Poe Gancho"));
    grid->addWidget(offHook, 0, 0, 1, 2);
    grid->addWidget(onHook, 0, 2, 1, 2);

    using Handler = void (DtmfPage::*)();
    static constexpr Handler keyHandlers[16] = {
        &DtmfPage::Button42Click,
        &DtmfPage::Button43Click,
        &DtmfPage::Button44Click,
        &DtmfPage::Button45Click,
        &DtmfPage::Button46Click,
        &DtmfPage::Button47Click,
        &DtmfPage::Button48Click,
        &DtmfPage::Button49Click,
        &DtmfPage::Button50Click,
        &DtmfPage::Button51Click,
        &DtmfPage::Button52Click,
        &DtmfPage::Button53Click,
        &DtmfPage::Button54Click,
        &DtmfPage::Button55Click,
        &DtmfPage::Button56Click,
        &DtmfPage::Button57Click,
    };
    for (int code = 0; code < 16; ++code) {
        QPushButton *key = makeButton(QStringLiteral("Button%1").arg(FirstKeyButton + code),
                                      QLatin1String(KeyCaptions[code]));
        grid->addWidget(key, 1 + code / 4, code % 4);
        connect(key, &QPushButton::clicked, this, keyHandlers[code]);
    }

    QPushButton *silence = makeButton(QStringLiteral("Button58"), QStringLiteral("Silencio"));
    QPushButton *continuous = makeButton(QStringLiteral("Button59"), QStringLiteral("Modo Continuo"));
    QPushButton *pulsed = makeButton(QStringLiteral("Button60"), QStringLiteral("Modo Pulsado"));
    grid->addWidget(silence, 5, 0);
    grid->addWidget(continuous, 5, 1, 1, 2);
    grid->addWidget(pulsed, 5, 3);
    sDTMF_ = makeEdit(QStringLiteral("sDTMF"), QStringLiteral("sDTMF"));
    // The request carries the length in one byte.
    sDTMF_->setMaxLength(DtmfStringMaxLength);
    QPushButton *sendString = makeButton(QStringLiteral("Button61"), QStringLiteral("DTMF"));
    grid->addWidget(sDTMF_, 6, 0, 1, 3);
    grid->addWidget(sendString, 6, 3);
    grid->setRowStretch(7, 1);

    connect(offHook, &QPushButton::clicked, this, &DtmfPage::Button40Click);
    connect(onHook, &QPushButton::clicked, this, &DtmfPage::Button41Click);
    connect(silence, &QPushButton::clicked, this, &DtmfPage::Button58Click);
    connect(continuous, &QPushButton::clicked, this, &DtmfPage::Button59Click);
    connect(pulsed, &QPushButton::clicked, this, &DtmfPage::Button60Click);
    connect(sendString, &QPushButton::clicked, this, &DtmfPage::Button61Click);
}

void DtmfPage::line(uint8_t subCommand, uint8_t p2)
{
    ctx.sender.SendShortCommand(ctx.state.targetId(), LineCommand, subCommand, p2, 0);
}

void DtmfPage::Button40Click()
{
    Guarded([&] { line(1); });
}

void DtmfPage::Button41Click()
{
    Guarded([&] { line(2); });
}

void DtmfPage::Button42Click()
{
    Guarded([&] { line(3, 0); });
}

void DtmfPage::Button43Click()
{
    Guarded([&] { line(3, 1); });
}

void DtmfPage::Button44Click()
{
    Guarded([&] { line(3, 2); });
}

void DtmfPage::Button45Click()
{
    Guarded([&] { line(3, 3); });
}

void DtmfPage::Button46Click()
{
    Guarded([&] { line(3, 4); });
}

void DtmfPage::Button47Click()
{
    Guarded([&] { line(3, 5); });
}

void DtmfPage::Button48Click()
{
    Guarded([&] { line(3, 6); });
}

void DtmfPage::Button49Click()
{
    Guarded([&] { line(3, 7); });
}

void DtmfPage::Button50Click()
{
    Guarded([&] { line(3, 8); });
}

void DtmfPage::Button51Click()
{
    Guarded([&] { line(3, 9); });
}

void DtmfPage::Button52Click()
{
    Guarded([&] { line(3, 10); });
}

void DtmfPage::Button53Click()
{
    Guarded([&] { line(3, 11); });
}

void DtmfPage::Button54Click()
{
    Guarded([&] { line(3, 12); });
}

void DtmfPage::Button55Click()
{
    Guarded([&] { line(3, 13); });
}

void DtmfPage::Button56Click()
{
    Guarded([&] { line(3, 14); });
}

void DtmfPage::Button57Click()
{
    Guarded([&] { line(3, 15); });
}

void DtmfPage::Button58Click()
{
    Guarded([&] { line(4); });
}

void DtmfPage::Button59Click()
{
    Guarded([&] { line(5, 0); });
}

void DtmfPage::Button60Click()
{
    Guarded([&] { line(5, 1); });
}

void DtmfPage::Button61Click()
{
    Guarded([&] {
        sDTMF_->setText(sDTMF_->text().toUpper());
        sDTMF_->setText(TrimBlanksLeft(sDTMF_->text()));
        sDTMF_->setText(TrimBlanksRight(sDTMF_->text()));
        // The characters themselves go out, not key codes, and unchecked.
        ctx.sender.SendFrame(ctx.state.targetId(), DtmfStringRequest(sDTMF_->text()));
    });
}
