#pragma once

#include <QByteArray>

// The FW page's memory reads, built from plain values so a test can check
// them without a window.

// "le flash" (250), or with `printedAsReceived` "le flash 251": the address
// low byte first, then the item indices of the memory-area and register
// lists, one byte each (no selection goes out as 0xFF).
QByteArray MemoryReadRequest(int address, int areaIndex, int registerIndex, bool printedAsReceived = false);
