/*
 * Judges firmware text one record at a time and words the fault it finds. A caller passes each
 * reader outcome with its record to take() until that returns End or Fault; a stored fault makes
 * later calls return Fault again. What one record may do depends on those before it, so a judge
 * serves a single pass over a single text. CheckHexImage is that pass for text in memory.
 */
#include "firmware/hex_image_check.h"

#include <QCoreApplication>

QString HexFault::message() const
{
    // In the interface's language: the window's pane and the command line
    // both quote it.
    switch (kind) {
    case Kind::NoColon:
        return QCoreApplication::translate("HexFault", "Linha %1: Não começa com ':'").arg(line);
    case Kind::CutShort:
        return QCoreApplication::translate("HexFault", "Linha %1: registro incompleto").arg(line);
    case Kind::TrailingText:
        return QCoreApplication::translate("HexFault", "Linha %1: caracteres após o checksum").arg(line);
    case Kind::BadChecksum:
        return QCoreApplication::translate("HexFault", "Checksum inválido na linha %1").arg(line);
    case Kind::OutOfSpec:
        // Formatting the type apart from the message keeps toUpper off the translated words: type
        // 0x0F shows as 0F.
        return QCoreApplication::translate("HexFault", "Source file out of spec (linha %1, tipo %2)")
            .arg(line)
            .arg(QStringLiteral("%1").arg(type, 2, 16, QLatin1Char('0')).toUpper());
    case Kind::NoRecords:
        return QCoreApplication::translate("HexFault", "Arquivo sem registros Intel HEX");
    case Kind::NoEndRecord:
        return QCoreApplication::translate("HexFault", "Arquivo sem registro de fim");
    case Kind::NothingToProgram:
        return QCoreApplication::translate("HexFault", "Arquivo sem dados para gravar");
    }
    return {};
}

HexImageJudge::Verdict HexImageJudge::failWith(HexFault::Kind kind, const HexRecord &record)
{
    fault_ = HexFault{kind, record.line, record.type};
    return Verdict::Fault;
}

HexImageJudge::Verdict HexImageJudge::take(HexRecordReader::Outcome outcome, const HexRecord &record)
{
    using Outcome = HexRecordReader::Outcome;
    if (fault_)
        return Verdict::Fault;
    switch (outcome) {
    case Outcome::NoColon:
        return failWith(HexFault::Kind::NoColon, record);
    case Outcome::InputEnded:
        // first_ still set means no record was read at all, so blank text is reported as NoRecords
        // and not as a missing end record.
        if (first_) {
            fault_ = HexFault{HexFault::Kind::NoRecords};
            return Verdict::Fault;
        }
        if (!lastWasBankBEnd_) {
            fault_ = HexFault{HexFault::Kind::NoEndRecord};
            return Verdict::Fault;
        }
        if (dataRecords_ == 0) {
            fault_ = HexFault{HexFault::Kind::NothingToProgram};
            return Verdict::Fault;
        }
        return Verdict::End;
    case Outcome::OutOfSpec:
        return failWith(HexFault::Kind::OutOfSpec, record);
    case Outcome::Record:
    case Outcome::Skipped:
        break;
    }

    // Settled by the first record alone, and ahead of the Skip return: a header the policy passes
    // over must still switch off the checksum test for the records after it.
    if (first_)
        encrypted_ = IsEncryptedFileHeader(record.type);
    first_ = false;
    // Both damage checks come before the skip, so a cut or run-on record is refused even when its
    // type would be passed over.
    if (!record.complete)
        return failWith(HexFault::Kind::CutShort, record);
    if (record.trailingText)
        return failWith(HexFault::Kind::TrailingText, record);
    if (outcome == Outcome::Skipped)
        return Verdict::Skip;
    if (!encrypted_ && IsStandardRecordType(record.type) && !HexChecksumHolds(record))
        return failWith(HexFault::Kind::BadChecksum, record);
    if (record.type == 0x01) {
        if (dataRecords_ == 0) {
            fault_ = HexFault{HexFault::Kind::NothingToProgram};
            return Verdict::Fault;
        }
        return Verdict::End;
    }
    // Overwritten by each record taken, so a type 11 followed by, say, a type 00 no longer lets
    // the input end without a 01.
    lastWasBankBEnd_ = record.type == kBankBEndRecordType;
    // Address and start records place data; every other type the policy
    // takes (00, a CRC line 90, 11) is written to flash.
    if (record.length > 0 && (record.type == 0x00 || !IsStandardRecordType(record.type)))
        ++dataRecords_;
    ++recordsTaken_;
    return Verdict::Take;
}

HexImageCheck CheckHexImage(const QByteArray &text, HexReadPolicy policy)
{
    HexRecordReader reader(text, policy);
    HexImageJudge judge;
    HexRecord record;
    for (;;) {
        // The record goes to take() by reference, so it sees what next() has just filled in. The
        // loop ends at the latest on InputEnded, which yields End or Fault.
        const HexImageJudge::Verdict verdict = judge.take(reader.next(record), record);
        if (verdict == HexImageJudge::Verdict::Fault)
            return {judge.fault(), 0};
        if (verdict == HexImageJudge::Verdict::End)
            return {std::nullopt, judge.recordsTaken()};
    }
}
