#pragma once

#include "firmware/hex_record_reader.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Why firmware text is no image that may be sent or enciphered.
struct HexFault {
    enum class Kind {
        NoColon,            // a line that holds something but no record
        CutShort,           // a field with digits missing
        TrailingText,       // something after the checksum on the record's line
        BadChecksum,        // a plain build's record whose checksum fails
        OutOfSpec,          // a record type the reader's policy refuses
        NoRecords,          // empty, or text without a single record
        NoEndRecord,        // the input ends before the end record
        NothingToProgram,   // records, but not one data byte
    };
    Kind kind;
    int line = 0;     // of the record (or stray text); 0 for the whole file
    uint8_t type = 0; // of an out-of-spec record

    // The line the pane shows (and the command line quotes) for it.
    QString message() const;
};

// The one judge of firmware text: the pre-scan, the programmer and the
// encryptor each feed it what their reader returns, and stop where it finds
// a fault, so that all three refuse the same files for the same reason.
// The record types each of them takes are the reader's policy; what makes
// the text unsound is decided here alone:
//   - only white space between records, nothing after a checksum;
//   - every field with all its digits;
//   - a plain build's standard records (types 00-05) with their checksums
//     (an encrypted file's checksums cover the deciphered data, which only
//     the radio can check);
//   - an end record (01, or a last record of type 11, a bank-B file's end),
//     with at least one data byte before it.
class HexImageJudge {
public:
    enum class Verdict {
        Take,   // a record to act on
        Skip,   // a record the policy passes over
        End,    // the image is complete (an end record, or the input after a bank-B end)
        Fault,  // see fault()
    };

    Verdict take(HexRecordReader::Outcome outcome, const HexRecord &record);

    const std::optional<HexFault> &fault() const { return fault_; }
    // The file opens with an encrypted-file header (types 0F, 1F, 2F).
    bool encrypted() const { return encrypted_; }
    // Records taken so far, end records left out.
    int recordsTaken() const { return recordsTaken_; }

private:
    Verdict failWith(HexFault::Kind kind, const HexRecord &record);

    std::optional<HexFault> fault_;
    bool first_ = true;
    bool encrypted_ = false;
    bool lastWasBankBEnd_ = false;
    int recordsTaken_ = 0;
    int dataRecords_ = 0;
};

struct HexImageCheck {
    std::optional<HexFault> fault;
    // Records a run sends: every record taken before the end record.
    int recordsToSend = 0;
};

// Runs the judge over the whole text, as read under `policy`.
HexImageCheck CheckHexImage(const QByteArray &text, HexReadPolicy policy);
