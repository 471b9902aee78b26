#pragma once

#include "firmware/hex_image_check.h"
#include "firmware/hex_record_reader.h"

#include <QString>
#include <cstdint>
#include <optional>

// What a flash-programming run reports, as values: the window and the
// command-line tool each put them in their own words, so neither reads a
// result back out of text and a translated pane changes no logic.

// What the wait for one record's acknowledgement ended with.
enum class AckVerdict : uint8_t {
    Waiting,      // no verdict yet
    Acknowledged, // status 0 naming the record in flight
    OtherAddress, // status 0 naming another record's address
    TimedOut,     // no acknowledgement within the wait
    AddressRange, // status 2: the address lies outside the flash
    FlashWrite,   // status 4: writing the flash failed
    RomAddress,   // status 16: the address is in ROM
    OtherRefusal, // any other status
};

// Whether a verdict is the radio turning the record down (an answer, not a
// silence, and not a yes).
constexpr bool IsRefusal(AckVerdict verdict)
{
    return verdict != AckVerdict::Waiting && verdict != AckVerdict::Acknowledged && verdict != AckVerdict::TimedOut;
}

// How acknowledgements end their block during a run.
enum class AckMode : uint8_t {
    Unnamed, // not said (no run yet)
    Fast,    // a complete acknowledgement ends its block at once
    Silence, // every acknowledgement waits for the line's 40 ms of quiet
};

// Why a run ended as it did.
enum class ProgramCause : uint8_t {
    None,           // programmed: every record acknowledged
    FileMissing,    // no file at the path
    FileUnreadable, // the file could not be read (see ProgramOutcome::fileError)
    FileRefused,    // the file's text is at fault (see ProgramOutcome::fault); nothing was sent
    NoRetriesLeft,  // a record failed its last attempt (or CANCELA took the retries)
    NoAnswer,       // the radio never answered
    LinkRefused,    // the link refused a frame
    LinkLost,       // the link broke mid-run
    Cancelled,      // CANCELA before the first record went out
};

// The rate report of a run that got as far as sending, as numbers. Bits are
// counted ten per byte, the serial line's start and stop bits included.
struct ProgramRates {
    qint64 fileBytes = 0; // of the file's records
    qint64 linkBytes = 0; // on the link, frames included
    double seconds = 0;
    AckMode ackMode = AckMode::Unnamed;
    double fileBitsPerSecond() const { return seconds > 0 ? double(fileBytes) * 10 / seconds : 0; }
    double linkBitsPerSecond() const { return seconds > 0 ? double(linkBytes) * 10 / seconds : 0; }
};

// Where a run stands.
struct ProgrammingProgress {
    int percent = 0; // 0..100, of the file's bytes
    int recordsDone = 0;
    int recordsTotal = 0;
    int resends = 0;
    qint64 elapsedMs = 0;
    uint32_t fileBytes = 0; // of the records sent so far
};

// How a run ended.
struct ProgramOutcome {
    bool failed = false;
    ProgramCause cause = ProgramCause::None;
    // The last refusal the radio gave for the record that failed (Waiting:
    // none; a record that only timed out has none).
    AckVerdict lastRefusal = AckVerdict::Waiting;
    std::optional<HexFault> fault; // FileRefused
    QString fileError;             // FileUnreadable
    std::optional<ProgramRates> rates; // when the run got as far as its rate report
};

// The moments of a run as they happen, for whoever shows them. Called in
// the order the run lives them, so a pane can interleave them with what
// the link and the decoder print.
class ProgrammingReport {
public:
    virtual ~ProgrammingReport() = default;
    // The file could not be opened (`error` empty: there is none at `path`).
    virtual void fileUnreadable(const QString &path, const QString &error) = 0;
    virtual void fileRefused(const HexFault &fault) = 0;
    // A record of 0x18 bytes was read (sent or passed over).
    virtual void longRecordRead() = 0;
    // `record`, the `section`th sent, is about to go out for the first time.
    virtual void recordStarting(int section, const HexRecord &record) = 0;
    // The record in flight failed an attempt and goes out again.
    virtual void resending() = 0;
    // The record in flight failed its last attempt.
    virtual void retriesExhausted() = 0;
    // The end of the file was reached, every record acknowledged.
    virtual void endReached() = 0;
    // The rate report of a run that sent.
    virtual void ratesMeasured(const ProgramRates &rates) = 0;
};
