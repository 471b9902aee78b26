#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// One Intel HEX record as it stands in the file: ":" LL AAAA TT data CC.
struct HexRecord {
    uint8_t length = 0;   // LL, number of data bytes
    uint16_t address = 0; // AAAA, load address of the first data byte
    uint8_t type = 0;     // TT: 00 data, 01 end, 02..05 address records,
                          // 90 CRC line, 0F/1F/2F/11 encrypted-file header/end
    QByteArray data;      // `length` bytes
    uint8_t checksum = 0; // CC as read; never verified here
    int line = 0;         // of the record's ":", from 1
    // Every field was read with all its digits: a line cut short or holding
    // a stray character is not, whatever its fields read as.
    bool complete = false;
    // Something other than blanks follows the checksum on the same line: a
    // record with a digit too many, or two records run together.
    bool trailingText = false;
};

// The record is complete and its checksum matches its fields. The readers
// ask it of the standard records (types 00-05) of a plain build: a damaged
// build must be stopped before it becomes firmware, since once enciphered or
// sent only the radio could tell.
bool HexChecksumHolds(const HexRecord &record);

constexpr bool IsStandardRecordType(uint8_t type)
{
    return type <= 0x05;
}

// Where the three readers of firmware text differ in which record types
// they take. How the text itself is read (and what makes it unsound) is the
// same for all three, so a file one of them refuses none of them sends.
//
//                     out of spec             on it
//   preScan(l0xx)     type & 0x0F > 5         l0xx ? Skipped : OutOfSpec
//   programmer(l0xx)  type & 0x0F > 5         l0xx ? Skipped : OutOfSpec
//   encryptor()       type > 5 (0x90 and the  OutOfSpec
//                     encrypted types too)
struct HexReadPolicy {
    bool outOfSpecByLowNibble = true;
    bool skipOutOfSpec = false;

    // The pre-scan judges a file as the programmer will send it, so with
    // `CPUL0xx` ticked it passes over the same records (an encrypted file's
    // header) that the programmer skips.
    static HexReadPolicy preScan(bool cpuL0xx = false) { return {true, cpuL0xx}; }
    static HexReadPolicy programmer(bool cpuL0xx) { return {true, cpuL0xx}; }
    static HexReadPolicy encryptor() { return {false, false}; }
};

// Reads records from firmware text held in memory, with the reading rules
// every caller shares: each field is hexadecimal (0-9, A-F, a-f) of at most
// 2 digits (4 for the address); white space before a field is skipped; a
// field ends after its digits or at the first other character (no digit at
// all reads as 0 and consumes nothing). Only white space may stand between
// records; what follows a checksum on its line marks the record
// (`trailingText`) and is passed over.
//
//   HexRecordReader reader(file.readAll(), HexReadPolicy::programmer(cpuL0xx));
//   HexRecord r;
//   while (reader.next(r) == HexRecordReader::Outcome::Record) ...
class HexRecordReader {
public:
    enum class Outcome {
        Record,   // a record in spec: all fields and data read
        Skipped,  // out of spec, passed over by the policy: all fields read
        OutOfSpec,// out of spec: header fields only; the caller fails
        InputEnded, // nothing but white space left
        NoColon,  // something other than white space where a record should start;
                  // `line` says where
    };

    HexRecordReader(QByteArray text, HexReadPolicy policy);

    Outcome next(HexRecord &record);

private:
    bool findColon(Outcome &failure, HexRecord &record);
    int lineAt(qsizetype position);
    void markTrailingText(HexRecord &record);
    unsigned readField(int maxDigits, bool &complete);

    QByteArray text_;
    qsizetype pos_ = 0;
    int line_ = 1;               // line of text_[linesCountedTo_]
    qsizetype linesCountedTo_ = 0;
    HexReadPolicy policy_;
};

// The encrypted firmware file's own records: it opens with a header of type
// 0F, 1F (bank B) or 2F (STM32L0xx) and closes with an end record of type 01,
// or 11 for bank B. Both end in "FF" rather than a computed checksum.
constexpr bool IsEncryptedFileHeader(uint8_t type)
{
    return type == 0x0F || type == 0x1F || type == 0x2F;
}
constexpr uint8_t kBankBEndRecordType = 0x11;

// Intel HEX checksum: low byte of the two's complement of the byte sum.
uint8_t HexChecksum(uint8_t length, uint16_t address, uint8_t type, const QByteArray &data);
