#pragma once

#include "firmware/hex_image_check.h"
#include "firmware/hex_record_reader.h"
#include "firmware/programming_report.h"
#include "protocol/radio_command.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The parameters of one programming command for `record`: command code
// (0xEB, or 0x87 for the co-processor when `fwCp`), 0x00, type, length,
// address high, address low, the data and the record's own checksum as they
// stand in the file, then `ProgramCheckByte`. n + 8 bytes.
QByteArray ProgramRecordFrame(const HexRecord &record, bool fwCp);

// NOT of the XOR of `bytes`; 0xAA is sent as 0xAB, as the radios expect.
uint8_t ProgramCheckByte(const uint8_t *bytes, int count);

// One run of flash programming, as a state machine with no window, port or
// timer: the caller sends `frame()`, reports it with `frameSent`, waits until
// the acknowledgement check or its time-out gives a verdict and reports it
// with `attemptEnded`, which says what to do next. The moments of the run go
// to `report` as values; how it ended is `outcome()`.
//
//   FlashProgrammer p(report);
//   for (auto step = p.start(path, options); step == FlashProgrammer::Step::Send;
//        step = p.attemptEnded(waitForAck())) {
//       p.frameSent(send(p.frame()));
//   }
class FlashProgrammer {
public:
    // Resends of one record after its first send; the radio gives up on a
    // record long before this.
    static constexpr int kRetries = 125;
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
        // How acknowledgements end their block, named in the rate report.
        AckMode ackMode = AckMode::Unnamed;
    };

    explicit FlashProgrammer(ProgrammingReport &report);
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
    // The wait for the frame in flight ended with `verdict` (never Waiting):
    // Acknowledged moves on to the next record; anything else is a failed
    // attempt, resent while retries are left.
    Step attemptEnded(AckVerdict verdict);
    // CANCELA: no retries left, so the run ends at the next failed attempt.
    void cancel() { retriesLeft_ = 0; }
    // Ends the run as failed at once for `cause` (the link refused a frame
    // or broke, the radio never answered), without rates.
    void abandon(ProgramCause cause)
    {
        if (running_)
            finish(cause, false);
    }

    bool running() const { return running_; }
    bool failed() const { return outcome_.failed; }
    // Why the file was refused before anything was sent, if it was.
    const std::optional<HexFault> &fault() const { return outcome_.fault; }
    // How the last run ended (while one is on: not failed, no cause yet).
    const ProgramOutcome &outcome() const { return outcome_; }
    ProgrammingProgress progressReport() const;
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
    double reportedSeconds() const { return outcome_.rates ? outcome_.rates->seconds : 0; }
    int retriesLeft() const { return retriesLeft_; }
    // Sends of a record after its first, over the whole run.
    int resends() const { return resends_; }

    // The acknowledgement check run on every received block (`work` is the
    // decoder's working copy, zero past `count`). While `verdict` is Waiting a
    // reply to a programming command decides the new one from its status and
    // address (a status of 0xFE gives none: the wait goes on); its command
    // byte is then cleared so the decoder prints it without a per-command
    // header. Returns the new verdict.
    static AckVerdict checkAcknowledgement(uint8_t *work, int count, AckVerdict verdict, uint16_t expected);

private:
    Step readNextRecord();
    Step finish(ProgramCause cause, bool withRates);

    ProgrammingReport &report_;
    Options options_;
    std::unique_ptr<HexRecordReader> reader_;
    QByteArray frame_;
    uint16_t expectedAddress_ = 0;
    int retriesLeft_ = 0;
    uint32_t sentTotal_ = 1;
    uint32_t fileBytes_ = 0;
    uint32_t linkBytes_ = 0;
    int section_ = 0;
    int progress_ = 0;
    int recordsDone_ = 0;
    int recordsTotal_ = 0;
    int resends_ = 0;
    // The last refusal of the record in flight.
    AckVerdict lastRefusal_ = AckVerdict::Waiting;
    bool running_ = false;
    ProgramOutcome outcome_;
    // Monotonic: the rate report never goes negative across midnight or a
    // clock change.
    QElapsedTimer clock_;
};
