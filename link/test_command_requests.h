#pragma once

#include <QByteArray>
#include <cstdint>

// The requests behind the TEST page's command list. Plain byte builders so a
// test can check every item without a window or a link.

// Items of `Comando`, by index.
constexpr int TestItemEspectro = 6;
constexpr int TestItemGenerator = 9;
constexpr int TestItemCount = 35;

// The request (command byte first) that item `item` sends, with `nBytes` the
// count of the N-BYTES items. Empty when the item sends no framed request: the
// generator test (see GeneratorTestFrame), "RÁDIO_BARRAMENTO", no selection,
// and "ALARME N-BYTES" with a count of 0.
QByteArray TestCommandRequest(int item, int nBytes);

// The generator test frame, whole and ready for the link: a 17-byte envelope
// carrying a frame for command 225 to `target`, with a 0x03 before its CRC.
QByteArray GeneratorTestFrame(int target, uint8_t sequence);
