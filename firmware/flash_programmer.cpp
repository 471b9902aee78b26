#include "firmware/flash_programmer.h"

#include "core/bounded_file.h"
#include "core/text_sink.h"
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

FlashProgrammer::FlashProgrammer(TextSink &tx) : tx_(tx) {}

FlashProgrammer::~FlashProgrammer() = default;

FlashProgrammer::Step FlashProgrammer::start(const QString &path, const Options &options)
{
    const BoundedFile file = ReadBoundedFile(path, FileKind::Firmware);
    if (!file.ok()) {
        running_ = true;
        tx_.PaneAddLine(file.missing ? QStringLiteral("[%1] file not found").arg(path) : file.error);
        return finish(true, false);
    }
    return startText(file.bytes, options);
}

FlashProgrammer::Step FlashProgrammer::startText(const QByteArray &text, const Options &options)
{
    options_ = options;
    running_ = true;
    failed_ = false;
    sentTotal_ = 1;
    fileBytes_ = 0;
    reportedSeconds_ = 0;
    linkBytes_ = 0;
    section_ = 0;
    progress_ = 0;
    recordsDone_ = 0;
    frame_.clear();
    fault_.reset();

    // Counted ahead for the "records done / total" display; the run itself
    // reads the text once, record by record. The same look refuses a file
    // the pre-scan would refuse before anything reaches the radio: records
    // are forwarded as they stand, and a radio takes a record whose
    // checksum matches whatever it holds, or stops half-programmed at the
    // end of a file cut short.
    const HexImageCheck check = CheckHexImage(text, HexReadPolicy::Programmer(options.cpuL0xx));
    if (check.fault) {
        fault_ = check.fault;
        tx_.PaneAddLine(check.fault->message());
        tx_.PaneAddLine(QStringLiteral("Arquivo com erro: nada foi enviado"));
        return finish(true, false);
    }
    recordsTotal_ = check.recordsToSend;

    reader_ = std::make_unique<HexRecordReader>(text, HexReadPolicy::Programmer(options.cpuL0xx));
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
            tx_.PaneAddLine(QStringLiteral("EOR"));
            return finish(false, true);
        }
        if (record.length == 0x18)
            tx_.PaneAddLine(QStringLiteral("tam 0x18"));
        if (outcome == HexRecordReader::Outcome::Skipped) {
            // Passed over is done with, for the bar as for the pre-scan,
            // which counted it.
            sentTotal_ += record.length;
            continue;
        }
        break;
    }

    if (record.type == 0x01) {
        tx_.PaneAddLine(QStringLiteral("EOR"));
        return finish(false, true);
    }

    tx_.PaneAddLine(QString::asprintf("Section %d : [%04X] words from [%04X]", section_, record.length,
                                      record.address));
    ++section_;
    tx_.PaneInsertText(QStringLiteral("["));

    sentTotal_ += record.length;
    fileBytes_ += record.length;
    frame_ = ProgramRecordFrame(record, options_.fwCp);
    retriesLeft_ = kRetries;
    expectedAddress_ = record.address;
    return Step::Send;
}

void FlashProgrammer::frameSent(int linkBytes)
{
    if (linkBytes > 0)
        linkBytes_ += uint32_t(linkBytes);
}

FlashProgrammer::Step FlashProgrammer::attemptEnded(int ack)
{
    if (!running_)
        return Step::Finished;
    if (ack == kAcknowledged) {
        ++recordsDone_;
        // A pre-scan that never measured the file (or a file that grew since)
        // must neither divide by zero nor push the bar past its end.
        const uint32_t total = options_.programTotalBytes ? options_.programTotalBytes : 1;
        progress_ = int(std::min<uint64_t>(uint64_t(sentTotal_) * 100 / total, 100));
        return readNextRecord();
    }
    if (retriesLeft_ <= 0) {
        tx_.PaneAddLine(QStringLiteral("Erro de Transmissao - Time Out"));
        return finish(true, true);
    }
    --retriesLeft_;
    tx_.PaneInsertText(QStringLiteral("Time Out - Repetindo"));
    return Step::Send;
}

FlashProgrammer::Step FlashProgrammer::finish(bool failed, bool withRates)
{
    running_ = false;
    failed_ = failed;
    if (!failed)
        progress_ = 100;
    reader_.reset();
    if (withRates) {
        const double seconds = double(clock_.nsecsElapsed()) / 1e9;
        reportedSeconds_ = seconds;
        const auto rate = [seconds](uint32_t bytes) { return seconds > 0 ? bytes * 10.0 / seconds : 0.0; };
        tx_.PaneAddLine(QStringLiteral(" "));
        tx_.PaneAddLine(QString::asprintf("FILE: %u bytes sent in %f seconds [%f bits/sec] ", fileBytes_, seconds,
                                          rate(fileBytes_)));
        tx_.PaneAddLine(QString::asprintf("RF:   %u bytes sent in %f seconds [%f bits/sec] ", linkBytes_, seconds,
                                          rate(linkBytes_)));
        if (!options_.ackMode.isEmpty())
            tx_.PaneAddLine(QStringLiteral("ACK: ") + options_.ackMode);
    }
    return Step::Finished;
}

int FlashProgrammer::CheckAcknowledgement(uint8_t *work, int count, int ack, uint16_t expected)
{
    const auto at = [&](int i) { return i < count ? work[i] : uint8_t(0); };
    if (ack != kWaiting || (at(2) != kProgramCommand && at(2) != kProgramCommandCoprocessor))
        return ack;
    const uint8_t status = at(4);
    const uint16_t address = uint16_t(at(5) << 8 | at(6));
    const int result = (address == expected && status == 0) ? kAcknowledged : uint8_t(status + 2);
    work[2] = 0;
    return result;
}

QString FlashProgrammer::AckText(int ack)
{
    switch (ack) {
    case 1:
        return QStringLiteral("OK");
    case 2:
        return QStringLiteral("Erro: Ack de Outro Endereço Recebido");
    case 4:
        return QStringLiteral("Erro: Faixa de Endereço FLASH");
    case 6:
        return QStringLiteral("Erro: Gravação na Flash");
    case 18:
        return QStringLiteral("Erro: Endereço ROM");
    default:
        return QStringLiteral("Outro Erro");
    }
}
