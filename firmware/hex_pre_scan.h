#pragma once

#include "firmware/hex_image_check.h"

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
    // What is wrong with the file's text; empty when it could not be opened.
    std::optional<HexFault> fault;
};

// The look at a firmware file made when it is chosen for programming: prints
// one "Section n :  [start]-[end]" entry per contiguous address range and the
// "Checksum Flash: XXXX " line into `tx`, and measures the file for the
// programmer's progress bar. Fails when the file cannot be opened, or where
// HexImageJudge finds a fault (the line naming it is the last one written),
// so that a file the programmer would refuse is refused before a link is
// touched. A record type out of specification (low four bits above 5) is
// such a fault unless `cpuL0xx` (the programmer's `CPUL0xx`) passes it over,
// as the programmer passes over an encrypted file's header. In an encrypted
// file the bank-B end record (type 11) ends the scan as the end record 01
// does.
HexPreScanResult HexPreScan(const QString &path, TextSink &tx, bool cpuL0xx = false);
