#include "panels/message_page.h"

#include "widgets/error_box.h"
#include "core/text_sink.h"
#include "protocol/windows1252_encoder.h"
#include "link/frame_sender.h"
#include "protocol/message_requests.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MessagePage::MessagePage(PageContext &context, QWidget *parent)
    : Page(QStringLiteral("TS_LoRaTESTE"), context, parent)
{
}

void MessagePage::buildControls()
{
    auto *grid = new QGridLayout(this);
    // Both lists ("1".."2047", "12".."127") show a number until the user
    // picks one; only a picked item counts.
    address_ = makeCombo(QStringLiteral("CB_IDLoRaMSG"));
    address_->setPlaceholderText(QStringLiteral("1"));
    address_->setMaxVisibleItems(20);
    command_ = makeCombo(QStringLiteral("CB_LoRaMSG_CMD"));
    command_->setPlaceholderText(QStringLiteral("12"));
    command_->setMaxVisibleItems(20);
    // The message the field starts with is what goes out if the user sends
    // it untouched: the radio's data, not a caption, so no language changes it.
    message_ = makeEdit(QStringLiteral("ET_LoRaMSG"), QStringLiteral("Mensagem"));
    message_->setMaxLength(64);
    setTip(message_, QT_TR_NOOP("insira aqui a mensagem!"));
    auto *send = makeButton(QStringLiteral("BT_EnviarLoRa"), QT_TR_NOOP("Enviar"));

    grid->addWidget(makeLabel(QStringLiteral("LB_IDLoRaMSG"), QT_TR_NOOP("ID Destino")), 0, 0);
    grid->addWidget(address_, 0, 1);
    grid->addWidget(makeLabel(QStringLiteral("LB_LoRaMSG_CMD"), QT_TR_NOOP("Comando")), 1, 0);
    grid->addWidget(command_, 1, 1);
    grid->addWidget(makeLabel(QStringLiteral("LB_LoRaMSG"), QStringLiteral("MSG")), 2, 0);
    grid->addWidget(message_, 2, 1, 1, 2);
    grid->addWidget(send, 3, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);

    connect(send, &QPushButton::clicked, this, &MessagePage::sendMessage);

    addressModel_.setStringList(numberItems(1, 2047));
    showSharedList(address_, &addressModel_);
    fillNumbers(command_, FirstMessageCommand, 127);
}

void MessagePage::sendMessage()
{
    Guarded([&] {
        // The address list starts at 1: the index plus one is the number shown.
        const int target = address_->currentIndex() + 1;
        const QString text = message_->text();
        QString badChar;
        const std::optional<QByteArray> bytes = TryStringToWindows1252(text, &badChar);
        if (!bytes) {
            // The radio takes one Windows-1252 byte per character; sending a
            // stand-in would deliver a different message than the one typed.
            const QString codePoint =
                QString::number(badChar.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            ctx.terminal.addLine(
                tr("Mensagem não enviada: o caractere \"%1\" (U+%2) não existe em Windows-1252.")
                    .arg(badChar, codePoint));
            ctx.terminal.scrollToEnd();
            return;
        }
        ctx.sender.sendFrame(target, TextMessageRequest(command_->currentIndex(), *bytes));
        ctx.echo.addLine(text);
    });
}
