/*
 * Builds a free-text message; index 0 becomes command 12, 115 becomes 127.
 */
#include "protocol/message_requests.h"

#include <cstdint>

QByteArray TextMessageRequest(int commandIndex, const QByteArray &text)
{
    return QByteArray(1, char(uint8_t(commandIndex + FirstMessageCommand))) + text;
}
