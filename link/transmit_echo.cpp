#include "link/transmit_echo.h"

#include "core/text_sink.h"
#include "protocol/byte_text.h"

void EchoFrame(const QByteArray &frame, bool decimal, TextSink &echoPane, TextSink &terminalPane)
{
    // Inserted at the caret: after the previous ">" unless the user moved it.
    echoPane.insertText(BytesText(frame, BaseOf(decimal)));
    echoPane.addLine(QStringLiteral(">"));
    echoPane.scrollToEnd();
    terminalPane.addLine(QStringLiteral(">"));
    terminalPane.scrollToEnd();
}
