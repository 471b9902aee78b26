#include "firmware/flash_programmer.h"

#include "core/bounded_file.h"
#include "firmware/hex_image_check.h"

#include <QFile>
#include <algorithm>

QByteArray ProgramRecordFrame(const HexRecord &record, bool fwCp)
{
    QByteArray frame;
    frame.reserve(record.length + 8);
    frame.append(char(fwCp ? FlashProgrammer::kProgramCommandCoprocessor
                           : FlashProgrammer::kProgramCommand));
    frame.append(char(0x00));
    frame.append(char(record.type));
    frame.append(char(record.length));
    frame.append(char(record.address >> 8));
    frame.append(char(record.address & 0xFF));
    frame.append(record.data);
    frame.append(char(record.checksum));
    frame.append(char(ProgramCheckByte(reinterpret_cast<const uint8_t *>(frame.constData()),
                                       int(frame.size()))));
    return frame;
}

uint8_t ProgramCheckByte(const uint8_t *bytes, int count)
{
    uint8_t x = 0;
    for (int i = 0; i < count; ++i)
        x ^= bytes[i];
    const uint8_t check = uint8_t(~x);
    return check == 0xAA ? 0xAB : check;
}

FlashProgrammer::FlashProgrammer(ProgrammingReport &report) : report_(report) {}

FlashProgrammer::~FlashProgrammer() = default;

FlashProgrammer::Step FlashProgrammer::start(const QString &path, const Options &options)
{
    const BoundedFile file = ReadBoundedFile(path, FileKind::Firmware);
    if (!file.ok()) {
        running_ = true;
        outcome_ = {};
        outcome_.fileError = file.missing ? QString() : file.error;
        report_.fileUnreadable(path, outcome_.fileError);
        return finish(file.missing ? ProgramCause::FileMissing : ProgramCause::FileUnreadable, false);
    }
    return startText(file.bytes, options);
}

FlashProgrammer::Step FlashProgrammer::startText(const QByteArray &text, const Options &options)
{
    options_ = options;
    running_ = true;
    outcome_ = {};
    sentTotal_ = 1;
    fileBytes_ = 0;
    linkBytes_ = 0;
    section_ = 0;
    progress_ = 0;
    recordsDone_ = 0;
    recordsTotal_ = 0;
    resends_ = 0;
    lastRefusal_ = AckVerdict::Waiting;
    frame_.clear();

    // Counted ahead for the "records done / total" display; the run itself
    // reads the text once, record by record. The same look refuses a file
    // the pre-scan would refuse before anything reaches the radio: records
    // are forwarded as they stand, and a radio takes a record whose
    // checksum matches whatever it holds, or stops half-programmed at the
    // end of a file cut short.
    const HexImageCheck check = CheckHexImage(text, HexReadPolicy::programmer(options.cpuL0xx));
    if (check.fault) {
        outcome_.fault = check.fault;
        report_.fileRefused(*check.fault);
        return finish(ProgramCause::FileRefused, false);
    }
    recordsTotal_ = check.recordsToSend;

    reader_ = std::make_unique<HexRecordReader>(text, HexReadPolicy::programmer(options.cpuL0xx));
    clock_.start();
    return readNextRecord();
}

FlashProgrammer::Step FlashProgrammer::readNextRecord()
{
    HexRecord record;
    for (;;) {
        // startText() ran CheckHexImage over this text under the same
        // policy: every record reads whole and in spec, and the input ends
        // before a record 01 only right after a bank-B end record 11, which
        // travels to the radio like any other: once taken, the file is
        // complete.
        const HexRecordReader::Outcome outcome = reader_->next(record);
        Q_ASSERT(outcome != HexRecordReader::Outcome::NoColon && outcome != HexRecordReader::Outcome::OutOfSpec);
        if (outcome == HexRecordReader::Outcome::InputEnded) {
            report_.endReached();
            return finish(ProgramCause::None, true);
        }
        if (record.length == 0x18)
            report_.longRecordRead();
        if (outcome == HexRecordReader::Outcome::Skipped) {
            // Passed over is done with, for the bar as for the pre-scan,
            // which counted it.
            sentTotal_ += record.length;
            continue;
        }
        break;
    }

    if (record.type == 0x01) {
        report_.endReached();
        return finish(ProgramCause::None, true);
    }

    report_.recordStarting(section_, record);
    ++section_;

    sentTotal_ += record.length;
    fileBytes_ += record.length;
    frame_ = ProgramRecordFrame(record, options_.fwCp);
    retriesLeft_ = kRetries;
    lastRefusal_ = AckVerdict::Waiting;
    expectedAddress_ = record.address;
    return Step::Send;
}

void FlashProgrammer::frameSent(int linkBytes)
{
    if (linkBytes > 0)
        linkBytes_ += uint32_t(linkBytes);
}

FlashProgrammer::Step FlashProgrammer::attemptEnded(AckVerdict verdict)
{
    if (!running_)
        return Step::Finished;
    if (verdict == AckVerdict::Acknowledged) {
        ++recordsDone_;
        // A pre-scan that never measured the file (or a file that grew since)
        // must neither divide by zero nor push the bar past its end.
        const uint32_t total = options_.programTotalBytes ? options_.programTotalBytes : 1;
        progress_ = int(std::min<uint64_t>(uint64_t(sentTotal_) * 100 / total, 100));
        return readNextRecord();
    }
    if (IsRefusal(verdict))
        lastRefusal_ = verdict;
    if (retriesLeft_ <= 0) {
        report_.retriesExhausted();
        return finish(ProgramCause::NoRetriesLeft, true);
    }
    --retriesLeft_;
    ++resends_;
    report_.resending();
    return Step::Send;
}

FlashProgrammer::Step FlashProgrammer::finish(ProgramCause cause, bool withRates)
{
    running_ = false;
    outcome_.failed = cause != ProgramCause::None;
    outcome_.cause = cause;
    outcome_.lastRefusal = outcome_.failed ? lastRefusal_ : AckVerdict::Waiting;
    if (!outcome_.failed)
        progress_ = 100;
    reader_.reset();
    if (withRates) {
        outcome_.rates = ProgramRates{fileBytes_, linkBytes_, double(clock_.nsecsElapsed()) / 1e9, options_.ackMode};
        report_.ratesMeasured(*outcome_.rates);
    }
    return Step::Finished;
}

ProgrammingProgress FlashProgrammer::progressReport() const
{
    ProgrammingProgress p;
    p.percent = progress_;
    p.recordsDone = recordsDone_;
    p.recordsTotal = recordsTotal_;
    p.resends = resends_;
    p.elapsedMs = elapsedMs();
    p.fileBytes = fileBytes_;
    return p;
}

AckVerdict FlashProgrammer::checkAcknowledgement(uint8_t *work, int count, AckVerdict verdict, uint16_t expected)
{
    const auto at = [&](int i) { return i < count ? work[i] : uint8_t(0); };
    if (verdict != AckVerdict::Waiting || (at(2) != kProgramCommand && at(2) != kProgramCommandCoprocessor))
        return verdict;
    const uint8_t status = at(4);
    const uint16_t address = uint16_t(at(5) << 8 | at(6));
    work[2] = 0;
    switch (status) {
    case 0x00:
        return address == expected ? AckVerdict::Acknowledged : AckVerdict::OtherAddress;
    case 0x02:
        return AckVerdict::AddressRange;
    case 0x04:
        return AckVerdict::FlashWrite;
    case 0x10:
        return AckVerdict::RomAddress;
    case 0xFE:
        // No verdict: the wait goes on until its time-out.
        return AckVerdict::Waiting;
    default:
        return AckVerdict::OtherRefusal;
    }
}
