#pragma once

#include <QByteArray>

class TextSink;

// Prints a sent frame byte by byte into the echo pane, then a ">" line in
// both panes so the replies printed afterwards can be told apart.
// `decimal`: "%3.3d " per byte, else "%2.2X ".
void EchoFrame(const QByteArray &frame, bool decimal, TextSink &echoPane, TextSink &terminalPane);
