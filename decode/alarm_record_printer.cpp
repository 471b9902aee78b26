#include "decode/alarm_record_printer.h"

#include "core/shared_state.h"
#include "decode/buffered_pane.h"
#include "protocol/byte_text.h"
#include "protocol/windows1252.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTime>

namespace {

constexpr uint8_t kDollar = '$';
constexpr uint8_t kPeriodicTest = 39;
constexpr uint8_t kRecordEnd = 0x14; // DC4
constexpr char kAcknowledge = 0x06;

// One field of a receiver record, "%W.Ws": at most width characters from
// position, right-aligned in width blanks; past the record's end it is blank.
QString Field(const uint8_t *record, int length, int position, int width)
{
    int n = 0;
    while (position + n < length && n < width && record[position + n] != 0)
        ++n;
    const QString text = position < length ? Windows1252ToString(record + position, n) : QString();
    return text.rightJustified(width, QLatin1Char(' '));
}

} // namespace

AlarmRecordPrinter::AlarmRecordPrinter(SharedState &state, BufferedPane &pane) : state_(state), pane_(pane) {}

int AlarmRecordPrinter::splitAlarmRecord(const uint8_t *bytes, int remaining)
{
    if (bytes[0] == kDollar) {
        const int n = (remaining > 1 && bytes[1] == '5') ? 23 : 22;
        // A record cut short by the end of the block shows what is there.
        const int shown = std::min(n, remaining);
        QString line = QStringLiteral("\n") + BytesText(bytes, shown, NumberBase::Hexadecimal);
        line += QLatin1StringView(" = ");
        line += Windows1252ToString(bytes, shown);
        pane_.print(line);
        return std::min(n + 1, remaining);
    }
    if (bytes[0] == kPeriodicTest && state_.options().isOn(DisplayOptions::ShowCommand39)) {
        pane_.print(QLatin1Char('\n') + QCoreApplication::translate("AlarmRecordPrinter", "39-Teste periodico"));
        return 1;
    }
    pane_.print(QLatin1Char('|') + ByteText(bytes[0], NumberBase::Hexadecimal));
    return 1;
}

bool AlarmRecordPrinter::isReceiverBlock(const uint8_t *block, int count)
{
    if (count < 3)
        return false;
    const auto startsWith = [block](const char *s) {
        return block[0] == uint8_t(s[0]) && block[1] == uint8_t(s[1]) && block[2] == uint8_t(s[2]);
    };
    return startsWith("101") || startsWith("500") || startsWith("600");
}

void AlarmRecordPrinter::printReceiverRecords(const uint8_t *block, int count, const QString &time,
                                              const std::function<void(const QByteArray &)> &acknowledge)
{
    int pos = 0;
    while (pos < count) {
        const uint8_t kind = block[pos];
        if (kind != '1' && kind != '5' && kind != '6')
            break;
        int end = pos;
        while (end < count && block[end] != kRecordEnd)
            ++end;
        const uint8_t *record = block + pos;
        const int length = end - pos;
        const bool closed = end < count;
        if (closed && state_.options().isOn(DisplayOptions::AckReceiverRecords) && acknowledge) {
            pane_.flush();
            acknowledge(QByteArray(1, kAcknowledge));
        }
        QString line = QStringLiteral("\n") + time + QLatin1StringView(" - ")
            + Windows1252ToString(record, length);
        // The record's field tags (CONTA, EV, P, Z, ...) are the receiver
        // format's names, kept in every language.
        if (kind == '1') {
            line += QLatin1StringView(" - Keep Alive");
        } else {
            line += QLatin1StringView("   CONTA: ") + Field(record, length, 7, 4)
                + QLatin1StringView(" EV:") + Field(record, length, 11, 4)
                + QLatin1StringView(" P:") + Field(record, length, 15, 2)
                + QLatin1StringView(" Z:") + Field(record, length, 17, 3) + QLatin1StringView(" ");
            if (kind == '6')
                line += QLatin1StringView(" ID:") + Field(record, length, 21, 4)
                    + QLatin1StringView(" UID:") + Field(record, length, 25, 3) + QLatin1Char('.')
                    + Field(record, length, 28, 3) + QLatin1Char('.') + Field(record, length, 31, 3)
                    + QLatin1Char('.') + Field(record, length, 34, 3)
                    + QLatin1StringView(" SEQP:") + Field(record, length, 37, 3)
                    + QLatin1StringView(" NEV:") + Field(record, length, 40, 2) + QLatin1StringView(" ");
        }
        pane_.print(line);
        // Every record of the block is shown and acknowledged once: the DC4
        // closing one record is consumed, so the next record is seen.
        pos = closed ? end + 1 : count;
    }
}

QString AlarmRecordPrinter::currentTimeOfDay()
{
    // The locale's long time format names the time zone; the receiver lines
    // show the clock only.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(QTime::currentTime(), format.trimmed());
}
