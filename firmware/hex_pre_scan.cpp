/*
 * Reads a firmware file in one pass, printing its address ranges and checksum and measuring its
 * length. Records go from HexRecordReader through HexImageJudge; one that is taken either extends
 * the open section or closes it and opens the next. A fault stops the scan there, so an open
 * section stays without its closing address and flashChecksum stays 0.
 */
#include "firmware/hex_pre_scan.h"

#include "core/bounded_file.h"
#include "core/text_sink.h"
#include "firmware/hex_image_check.h"

#include <QCoreApplication>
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

// The printed end is inclusive: 0x10 bytes from 0x0100 make nextExpected 0x0110 and print [010F].
QString Closing(uint32_t nextExpected)
{
    return QLatin1Char('[') + Hex4(nextExpected - 1) + QLatin1Char(']');
}

} // namespace

HexPreScanResult HexPreScan(const QString &path, TextSink &tx, bool cpuL0xx)
{
    HexPreScanResult result;
    const BoundedFile file = ReadBoundedFile(path, FileKind::Firmware);
    if (!file.ok()) {
        tx.addLine(file.missing ? QStringLiteral("[%1] file not found").arg(path) : file.error);
        result.failed = true;
        return result;
    }

    // The whole file is read at once: a scan of even a large image takes
    // milliseconds, so it needs no event pumping (and so no re-entrancy).
    HexRecordReader reader(file.bytes, HexReadPolicy::preScan(cpuL0xx));

    uint32_t total = 1;
    uint32_t checksum = 0;
    int section = 0;
    // Starts at 1 so that Closing gives [0000] instead of wrapping when an encrypted file's type
    // 11 comes before any section.
    uint32_t nextExpected = 1;
    HexImageJudge judge;
    HexRecord r;
    for (;;) {
        const HexRecordReader::Outcome outcome = reader.next(r);
        const HexImageJudge::Verdict verdict = judge.take(outcome, r);
        // After these two outcomes r still holds the previous record's length, which would be
        // counted twice.
        if (outcome != HexRecordReader::Outcome::InputEnded && outcome != HexRecordReader::Outcome::NoColon)
            total += r.length;
        if (verdict == HexImageJudge::Verdict::Fault) {
            tx.addLine(judge.fault()->message());
            result.failed = true;
            result.fault = judge.fault();
            result.programTotalBytes = total;
            return result;
        }
        if (r.type == 0x90 && outcome == HexRecordReader::Outcome::Record)
            tx.addLine(QCoreApplication::translate("HexPreScan", "Linha de CRC"));
        if (verdict == HexImageJudge::Verdict::Skip)
            continue;
        // A bank-B file ends in type 11, which the programmer sends as a
        // record and then ends on; it is no part of the image's ranges.
        if (verdict == HexImageJudge::Verdict::End
            || (judge.encrypted() && r.type == kBankBEndRecordType)) {
            tx.insertText(Closing(nextExpected));
            break;
        }
        // Zero also means that no section is open yet; the post-increment numbers the first one 0.
        if (section == 0) {
            tx.addLine(QString());
            tx.insertText(SectionStart(section++, r.address));
        } else if (r.address != nextExpected) {
            tx.insertText(Closing(nextExpected));
            tx.addLine(QString());
            tx.insertText(SectionStart(section++, r.address));
        }
        // Widened before adding: 0xFFF0 + 0x10 gives 0x10000, which closes as [FFFF], where 16
        // bits would wrap to 0.
        nextExpected = uint32_t(r.address) + r.length;
        // Bytes of FF are left out, so padding with them does not change the sum. The cast stops a
        // char such as 0x80 from being added as a negative number.
        for (char c : std::as_const(r.data))
            if (uint8_t(c) != 0xFF)
                checksum += uint8_t(c);
    }
    result.programTotalBytes = total;
    result.flashChecksum = uint16_t(checksum);
    tx.addLine(QStringLiteral("Checksum Flash: %1 ").arg(Hex4(result.flashChecksum)));
    return result;
}
