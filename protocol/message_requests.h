#pragma once

#include <QByteArray>

// The Mensagem page's free-text message: the command byte is the item of
// the command list "12".."127" (index + 12), then the text's bytes as given
// (the page encodes them and refuses text it cannot carry).
constexpr int FirstMessageCommand = 12;
QByteArray TextMessageRequest(int commandIndex, const QByteArray &text);
