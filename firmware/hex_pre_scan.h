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
// programmer's progress bar. Fails when the file cannot be opened, when a
// standard record of a plain build (no encrypted-file header) is cut short or
// fails its checksum, or when it holds a record type out of specification
// (low four bits above 5) that the
// programmer would refuse: with `cpuL0xx` (the programmer's `CPUL0xx`) such
// records are passed over, as the programmer passes over an encrypted file's
// header. In an encrypted file the bank-B end record (type 11) ends the scan
// as the end record 01 does.
HexPreScanResult HexPreScan(const QString &path, TextSink &tx, bool cpuL0xx = false);
