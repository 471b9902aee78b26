#pragma once

#include "firmware/hex_image_check.h"
#include "firmware/hex_record_reader.h"
#include "protocol/radio_command.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class TextSink;

// The parameters of one programming command for `record`: command code
// (0xEB, or 0x87 for the co-processor when `fwCp`), 0x00, type, length,
// address high, address low, the data and the record's own checksum as they
// stand in the file, then `ProgramCheckByte`. n + 8 bytes.
QByteArray ProgramRecordFrame(const HexRecord &record, bool fwCp);

// NOT of the XOR of `bytes`; 0xAA is sent as 0xAB, as the radios expect.
uint8_t ProgramCheckByte(const uint8_t *bytes, int count);

// One run of flash programming, as a state machine with no window, port or
// timer: the caller sends `frame()`, reports it with `frameSent`, waits until
// the acknowledgement check or its time-out leaves ProgrammerAck non-zero and
// reports that value with `attemptEnded`, which says what to do next. Every
// line the user sees goes to `tx`.
//
//   FlashProgrammer p(tx);
//   for (auto step = p.start(path, options); step == FlashProgrammer::Step::Send;
//        step = p.attemptEnded(waitForAck())) {
//       p.frameSent(send(p.frame()));
//   }
class FlashProgrammer {
public:
    // Resends of one record after its first send; the radio gives up on a
    // record long before this.
    static constexpr int kRetries = 125;
    // ProgrammerAck values.
    static constexpr int kWaiting = 0;
    static constexpr int kAcknowledged = 1;
    static constexpr int kTimedOut = 2;
    static constexpr uint8_t kProgramCommand = CommandByte(RadioCommand::ProgramRecord);
    static constexpr uint8_t kProgramCommandCoprocessor = CommandByte(RadioCommand::ProgramRecordCoprocessor);

    enum class Step {
        Send,     // send (or resend) frame(), then wait for the acknowledgement
        Finished, // the run is over: see failed()
    };

    struct Options {
        bool fwCp = false;     // `FW_CP`: program the co-processor (command 135)
        bool cpuL0xx = false;  // `CPUL0xx`: skip records of types out of spec
        uint32_t programTotalBytes = 1; // from the pre-scan; the progress divisor
        // How acknowledgements end their block, named after the closing
        // rates (empty: not named, as on a TCP link, which has no silence rule).
        QString ackMode;
    };

    explicit FlashProgrammer(TextSink &tx);
    ~FlashProgrammer();

    // Opens the run on the file at `path` (ProgramFile's opening) and reads up
    // to the first record to send. Text that HexImageJudge finds at fault
    // (a record cut short, text after a checksum, a plain build's bad
    // checksum, no end record, no data) ends the run at once, failed, with
    // nothing sent: see fault().
    Step start(const QString &path, const Options &options);
    // The same on text already in memory.
    Step startText(const QByteArray &text, const Options &options);

    // The frame that has to go out now, and the address its acknowledgement names.
    const QByteArray &frame() const { return frame_; }
    uint16_t expectedAddress() const { return expectedAddress_; }

    // The frame went to the link as `linkBytes` bytes (the whole command
    // frame; 0 when no link took it).
    void frameSent(int linkBytes);
    // The wait for the frame in flight ended with ProgrammerAck = `ack`
    // (never 0): 1 moves on to the next record; anything else is a failed
    // attempt, resent while retries are left.
    Step attemptEnded(int ack);
    // CANCELA: no retries left, so the run ends at the next failed attempt.
    void cancel() { retriesLeft_ = 0; }
    // Ends the run as failed at once (the link refused a frame), without rates.
    void abandon()
    {
        if (running_)
            finish(true, false);
    }

    bool running() const { return running_; }
    bool failed() const { return failed_; }
    // Why the file was refused before anything was sent, if it was.
    const std::optional<HexFault> &fault() const { return fault_; }
    // `andamento` after the last acknowledgement, 0..100.
    int progress() const { return progress_; }
    int recordsDone() const { return recordsDone_; }
    // Records of the file that will be sent (those before the end record).
    int recordsTotal() const { return recordsTotal_; }
    qint64 elapsedMs() const { return clock_.isValid() ? clock_.elapsed() : 0; }
    uint32_t fileBytes() const { return fileBytes_; }
    uint32_t linkBytes() const { return linkBytes_; }
    // The time the rate report (FILE/RF lines) was measured over; 0 until
    // a run has reported its rates.
    double reportedSeconds() const { return reportedSeconds_; }
    int retriesLeft() const { return retriesLeft_; }

    // The acknowledgement check run on every received block (`work` is the
    // decoder's working copy, zero past `count`). While ProgrammerAck is 0 a
    // reply to a programming command decides the new value: 1 for status 0
    // at `expected`, else status + 2; its command byte is then cleared so the
    // decoder prints it without a per-command header. Returns the new value.
    static int CheckAcknowledgement(uint8_t *work, int count, int ack, uint16_t expected);
    // The text shown for a ProgrammerAck value while a run is on.
    static QString AckText(int ack);

private:
    Step readNextRecord();
    Step finish(bool failed, bool withRates);

    TextSink &tx_;
    Options options_;
    std::unique_ptr<HexRecordReader> reader_;
    QByteArray frame_;
    uint16_t expectedAddress_ = 0;
    int retriesLeft_ = 0;
    uint32_t sentTotal_ = 1;
    uint32_t fileBytes_ = 0;
    uint32_t linkBytes_ = 0;
    double reportedSeconds_ = 0;
    int section_ = 0;
    int progress_ = 0;
    int recordsDone_ = 0;
    int recordsTotal_ = 0;
    bool running_ = false;
    bool failed_ = false;
    std::optional<HexFault> fault_;
    // Monotonic: the rate report never goes negative across midnight or a
    // clock change.
    QElapsedTimer clock_;
};
