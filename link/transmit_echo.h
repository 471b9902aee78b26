#pragma once

#include <QByteArray>

class TextSink;

// Prints a sent frame byte by byte into the echo pane, then a ">" line in
// both panes so the replies printed afterwards can be told apart.
// `decimal`: "%3.3d " per byte, else "%2.2X ".
void EchoFrame(const QByteArray &frame, bool decimal, TextSink &echoPane, TextSink &terminalPane);

// One byte as the panes print it: "007 " in decimal, "E2 " in hexadecimal.
QString FormatByte(uint8_t byte, bool decimal);
