#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class TextSink;

struct HexPreScanResult {
    bool failed = false;
    // 1 + the length fields of every record read (the failing one included).
    // Empty when the file could not be opened: the caller keeps its old value.
    std::optional<uint32_t> programTotalBytes;
    // Sum of the data bytes that are not 0xFF, modulo 65536.
    uint16_t flashChecksum = 0;
};

// The look at a firmware file made when it is chosen for programming: prints
// one "Section n :  [start]-[end]" entry per contiguous address range and the
// "Checksum Flash: XXXX " line into `tx`, and measures the file for the
// programmer's progress bar. Fails when the file cannot be opened or holds a
// record type out of specification (low four bits above 5).
HexPreScanResult HexPreScan(const QString &path, TextSink &tx);
