#include "firmware/hex_pre_scan.h"

#include "core/text_sink.h"
#include "firmware/hex_record_reader.h"

#include <QFile>

namespace {

QString Hex4(uint32_t v)
{
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
}

QString SectionStart(int section, uint16_t address)
{
    return QStringLiteral("Section %1 :  [%2]-").arg(section).arg(Hex4(address));
}

QString Closing(uint32_t nextExpected)
{
    return QLatin1Char('[') + Hex4(nextExpected - 1) + QLatin1Char(']');
}

} // namespace

HexPreScanResult HexPreScan(const QString &path, TextSink &tx, bool cpuL0xx)
{
    HexPreScanResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tx.PaneAddLine(QStringLiteral("[%1] file not found").arg(path));
        result.failed = true;
        return result;
    }

    // The whole file is read at once: a scan of even a large image takes
    // milliseconds, so it needs no event pumping (and so no re-entrancy).
    HexRecordReader reader(file.readAll(), HexReadPolicy::PreScan(cpuL0xx));
    file.close();

    uint32_t total = 1;
    uint32_t checksum = 0;
    int section = 0;
    uint32_t nextExpected = 1;
    bool first = true;
    bool encrypted = false;
    HexRecord r;
    for (;;) {
        const HexRecordReader::Outcome outcome = reader.next(r);
        if (outcome == HexRecordReader::Outcome::InputEnded)
            break;
        if (first)
            encrypted = IsEncryptedFileHeader(r.type);
        first = false;
        total += r.length;
        if (r.type == 0x90)
            tx.PaneAddLine(QStringLiteral("Linha de CRC"));
        if (outcome == HexRecordReader::Outcome::Skipped)
            continue;
        if (outcome != HexRecordReader::Outcome::Record) {
            tx.PaneAddLine(QStringLiteral("Source file out of spec"));
            result.failed = true;
            result.programTotalBytes = total;
            return result;
        }
        // An encrypted file's checksums cover the deciphered data, which
        // only the radio can check; a plain build's are checked here.
        if (!encrypted && IsStandardRecordType(r.type) && !HexChecksumHolds(r)) {
            tx.PaneAddLine(BadChecksumMessage(r));
            result.failed = true;
            result.programTotalBytes = total;
            return result;
        }
        // A bank-B file ends in type 11, which the programmer sends as a
        // record and then ends on; it is no part of the image's ranges.
        if (r.type == 0x01 || (encrypted && r.type == kBankBEndRecordType)) {
            tx.PaneInsertText(Closing(nextExpected));
            break;
        }
        if (section == 0) {
            tx.PaneAddLine(QString());
            tx.PaneInsertText(SectionStart(section++, r.address));
        } else if (r.address != nextExpected) {
            tx.PaneInsertText(Closing(nextExpected));
            tx.PaneAddLine(QString());
            tx.PaneInsertText(SectionStart(section++, r.address));
        }
        nextExpected = uint32_t(r.address) + r.length;
        for (char c : std::as_const(r.data))
            if (uint8_t(c) != 0xFF)
                checksum += uint8_t(c);
    }
    result.programTotalBytes = total;
    result.flashChecksum = uint16_t(checksum);
    tx.PaneAddLine(QStringLiteral("Checksum Flash: %1 ").arg(Hex4(result.flashChecksum)));
    return result;
}
