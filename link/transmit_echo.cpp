#include "link/transmit_echo.h"

#include "core/text_sink.h"
#include "protocol/byte_text.h"

void EchoFrame(const QByteArray &frame, bool decimal, TextSink &echoPane, TextSink &terminalPane)
{
    // Inserted at the caret: after the previous ">" unless the user moved it.
    echoPane.PaneInsertText(BytesText(frame, BaseOf(decimal)));
    echoPane.PaneAddLine(QStringLiteral(">"));
    echoPane.PaneScrollToEnd();
    terminalPane.PaneAddLine(QStringLiteral(">"));
    terminalPane.PaneScrollToEnd();
}
