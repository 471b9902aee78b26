#include "link/transmit_echo.h"

#include "core/text_sink.h"

QString FormatByte(uint8_t byte, bool decimal)
{
    static const char digits[] = "0123456789ABCDEF";
    QString s;
    if (decimal) {
        s.resize(4);
        s[0] = QLatin1Char(char('0' + byte / 100));
        s[1] = QLatin1Char(char('0' + byte / 10 % 10));
        s[2] = QLatin1Char(char('0' + byte % 10));
        s[3] = QLatin1Char(' ');
    } else {
        s.resize(3);
        s[0] = QLatin1Char(digits[byte >> 4]);
        s[1] = QLatin1Char(digits[byte & 15]);
        s[2] = QLatin1Char(' ');
    }
    return s;
}

void EchoFrame(const QByteArray &frame, bool decimal, TextSink &echoPane, TextSink &terminalPane)
{
    QString bytes;
    bytes.reserve(frame.size() * 4);
    for (char c : frame)
        bytes += FormatByte(uint8_t(c), decimal);
    // Inserted at the caret: after the previous ">" unless the user moved it.
    echoPane.PaneInsertText(bytes);
    echoPane.PaneAddLine(QStringLiteral(">"));
    echoPane.PaneScrollToEnd();
    terminalPane.PaneAddLine(QStringLiteral(">"));
    terminalPane.PaneScrollToEnd();
}
