#pragma once

#include <QByteArray>
#include <cstdint>

// One Intel HEX record as it stands in the file: ":" LL AAAA TT data CC.
struct HexRecord {
    uint8_t length = 0;   // LL, number of data bytes
    uint16_t address = 0; // AAAA, load address of the first data byte
    uint8_t type = 0;     // TT: 00 data, 01 end, 02..05 address records,
                          // 90 CRC line, 0F/1F/2F/11 encrypted-file header/end
    QByteArray data;      // `length` bytes
    uint8_t checksum = 0; // CC as read; never verified here
};

// Where the three readers of firmware text differ in how they read it. The
// rest of each reader's rules (what a type 0x90, an end record or an address
// record means to it) is the caller's business.
//
//                     before ":"             out of spec             on it
//   PreScan()         anything is skipped    type & 0x0F > 5         OutOfSpec
//   Programmer(l0xx)  anything is skipped    type & 0x0F > 5         l0xx ? Skipped : OutOfSpec
//   Encryptor()       only CR/LF; other →    type > 5 (0x90 and the  OutOfSpec
//                     NoColon                encrypted types too)
struct HexReadPolicy {
    bool skipAnythingBeforeColon = true;
    bool outOfSpecByLowNibble = true;
    bool skipOutOfSpec = false;

    static HexReadPolicy PreScan() { return {true, true, false}; }
    static HexReadPolicy Programmer(bool cpuL0xx) { return {true, true, cpuL0xx}; }
    static HexReadPolicy Encryptor() { return {false, false, false}; }
};

// Reads records from firmware text held in memory, with the reading rules
// every caller shares: each field is hexadecimal (0-9, A-F, a-f) of at most
// 2 digits (4 for the address); white space before a field is skipped; a
// field ends after its digits or at the first other character (no digit at
// all reads as 0 and consumes nothing). Nothing after the checksum is read
// before the search for the next ":".
//
//   HexRecordReader reader(file.readAll(), HexReadPolicy::Programmer(cpuL0xx));
//   HexRecord r;
//   while (reader.next(r) == HexRecordReader::Outcome::Record) ...
class HexRecordReader {
public:
    enum class Outcome {
        Record,   // a record in spec: all fields and data read
        Skipped,  // out of spec, passed over by the policy: header fields only
        OutOfSpec,// out of spec: header fields only; the caller fails
        InputEnded, // no further ":" (for the encryptor: nothing but line ends left)
        NoColon,  // encryptor only: something other than a line end before a record
    };

    HexRecordReader(QByteArray text, HexReadPolicy policy);

    Outcome next(HexRecord &record);

private:
    bool findColon(Outcome &failure);
    unsigned readField(int maxDigits);

    QByteArray text_;
    qsizetype pos_ = 0;
    HexReadPolicy policy_;
};

// Intel HEX checksum: low byte of the two's complement of the byte sum.
uint8_t HexChecksum(uint8_t length, uint16_t address, uint8_t type, const QByteArray &data);
