/*
 * Turns one received reply into titles or a labelled listing in the pane, chosen by the command
 * code in byte 2. Simple commands get a title row that lines up with the raw bytes the decoder
 * prints afterwards, while statistics and histogram replies replace the pane's contents with one
 * line per field. The result tells the decoder whether to stop and which number base to continue
 * in. Some layouts also change the block in place, by deciphering it or zeroing its first byte,
 * and the decoder's later raw print shows those changes.
 */
#include "decode/reply_layout.h"

#include "core/cipher_keys.h"
#include "decode/buffered_pane.h"
#include "protocol/ciphers.h"
#include "protocol/radio_command.h"

#include <QCoreApplication>
#include <QString>

namespace {

// Reads n bytes, most significant first; n may be at most 4, since earlier bytes would be shifted
// out of the 32-bit result.
uint32_t BigEndian(const uint8_t *b, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | b[i];
    return v;
}

// Each byte is widened to unsigned before shifting, so a high bit in b[3] becomes the sign of the
// result instead of overflowing an int.
int32_t LittleEndian32(const uint8_t *b)
{
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

QString Repeat(const char *text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

// Column titles that need nothing but the command code. Titles and the
// statistics' labels below are the radios' own names for their fields, the
// same in every language of the interface (a reader matches them with the
// firmware's counters and with logs printed before); only the sentences this
// tool composes around them are translated.
QString ColumnTitles(uint8_t code, const uint8_t *block)
{
    // A code with no case here yields an empty string, so its header has only the ID, command and
    // CRC titles.
    switch (RadioCommand(code)) {
    case RadioCommand::MeterReading:
        return QStringLiteral("FR ST CM ------ID------ ----PUL---- VB 55 ");
    case RadioCommand::ViralUpdate:
        return QStringLiteral("SC -ID-- ER HA ST -SEQ-");
    case RadioCommand::Rssi:
        return QStringLiteral("GWL GWM IDA VOL dFi dFv");
    case RadioCommand::RetryRssi:
        return QStringLiteral("GWL GWM RSi RSv REi REv RTi RTv HPi HPv -T(ms)- dFi dFv");
    case RadioCommand::Temperature:
        return QStringLiteral("---TEMP---- ----VCC---- -RESET- --POR-- --WDG-- RCC ----SEGUNDOS--- "
                              "--R-SEGUNDOS--- -STACK- STT V36 -----CID-OK---- -----ERR-CID--- "
                              "-fmL1-- -fmH1-- -max1e- -max2e- x55 vB1 vBm vB2 byp");
    case RadioCommand::Noise:
        return QStringLiteral("MIN MED MAX");
    case RadioCommand::Traceroute:
        return QStringLiteral("IDL IDM");
    case RadioCommand::PimaQuery:
    case RadioCommand::MeterEnergy:
        return QStringLiteral("SC ------ID------ ------ATIVA--- -----REATIVA-- DD MM HH MN BR 55 RS FO OK ");
    case RadioCommand::UpgradeControl:
        return QStringLiteral("SC C0 C0 c0 c0 F0 H0 C1 C1 c1 c1 F1 H1 HA -- -- -- -- -- -- -- -- ");
    case RadioCommand::Rssi10: {
        QString titles = QStringLiteral("-V-");
        for (int i = 0; i < 10; ++i)
            titles += QString::asprintf(" --ID%d----R-", i);
        return titles;
    }
    case RadioCommand::RepeatTable:
        // Byte 4 selects the row shape: 39 gives sixteen paired columns, any other value gives
        // twenty columns numbered 00 to 19.
        if (block[4] == 39)
            return QStringLiteral("9999- ") + Repeat("-GW---PT ", 16);
        else {
            QString titles = QStringLiteral("-ID--");
            for (int i = 0; i < 20; ++i)
                titles += QString::asprintf(" %2.2d", i);
            return titles;
        }
    default:
        return {};
    }
}

// One line of a statistics listing. The offset counts from the start of the block, ID bytes
// included, and the format fixes how many bytes are read: a Duration at 11 takes bytes 11 to 14,
// so the next row starts at 15.
struct StatRow {
    const char *label;
    int offset;
    ReplyLayout::StatFormat format;
};

using F = ReplyLayout::StatFormat;

// Statistics reply, first variant (byte 3 below 0x80); the GW Sync ID and the
// two clock deviations are printed around it.
constexpr StatRow kSyncStatistics[] = {
    {"Nivel Sync     :", 6, F::Integer1},
    {"Nivel Max Sync :", 7, F::Integer1},
    {"Nivel Max Hist :", 8, F::Integer1},
    {"Saltos sem Sync:", 9, F::Integer1},
    {"Status Sync    :", 10, F::Integer1},
    {"Tempo Segundos :", 11, F::Duration},
    {"TEMPO C/SYNC   :", 15, F::Duration},
    {"T ACK SYNC MAX :", 19, F::Integer2},
    {"T ACK SYNC MIN :", 21, F::Integer2},
    {"T ACK ULT SYNC :", 23, F::Integer2},
    {"PERDA SYNC     :", 25, F::Integer2},
    {"PERDA TESTE PER:", 27, F::Integer2},
    {"SLOT OCUPADO   :", 29, F::Integer2},
    {"ERR SERIAL     :", 31, F::Integer2},
    {"ERR CRC SERIAL :", 33, F::Integer2},
    {"PKT RX ERRO    :", 35, F::TenthsPercent},
    {"ERR PROTOCOLO  :", 37, F::Integer2},
    {"BYTE RX SER MAX:", 39, F::Integer2},
    {"PKT LOST IDA   :", 41, F::TenthsPercent},
    {"PKT LOST VOLTA :", 43, F::TenthsPercent},
    {"PKT RETRY      :", 45, F::TenthsPercent},
};

// Second variant (byte 3 at 0x80 or above). The return-loss line has no pair
// of its own here: it repeats the outgoing-loss pair, and the retry pair
// follows right after it.
constexpr StatRow kUptimeStatistics[] = {
    {"TEMPO LIGADO   :", 4, F::Duration},
    {"PERDA TESTE PER:", 8, F::Integer2},
    {"SLOT OCUPADO   :", 10, F::Integer2},
    {"ERR SERIAL     :", 12, F::Integer2},
    {"ERR CRC SERIAL :", 14, F::Integer2},
    {"PKT RX ERRO    :", 16, F::TenthsPercent},
    {"ERR PROTOCOLO  :", 18, F::Integer2},
    {"BYTE RX SER MAX:", 20, F::Integer2},
    {"PKT LOST IDA   :", 22, F::TenthsPercent},
    {"PKT LOST VOLTA :", 22, F::TenthsPercent},
    {"PKT RETRY      :", 24, F::TenthsPercent},
};

} // namespace

ReplyLayout::ReplyLayout(BufferedPane &pane, const CipherKeys &keys) : pane_(pane), keys_(keys)
{
}

// The count is ignored because the layouts read fixed offsets. The caller must therefore supply a
// buffer that is zero past the reply and long enough for the furthest read, byte 122 in the
// histogram. An empty result means carry on in the base already chosen.
ReplyLayout::Printed ReplyLayout::printReplyLayout(uint8_t *block, int /*count*/)
{
    const uint8_t code = block[2];
    switch (RadioCommand(code)) {
    case RadioCommand::SyncAnalysis:
        printStatisticsListing(block);
        return {};
    case RadioCommand::Histogram:
        printTurnaroundListing(block);
        return {};
    case RadioCommand::Tone:
        printSpectrumReport(block);
        // Stopping here makes the decoder flush and return, so no CRC titles, raw bytes or
        // replyDecoded signal follow the report.
        return {true, {}};
    case RadioCommand::PanelBridge:
        if (block[3] != 3)
            return {};
        printMemoryMapHeader(block);
        // The decoder has already begun a decimal header for this command; returning a base makes
        // the CRC titles and raw bytes match the hexadecimal header printed here.
        return {false, NumberBase::Hexadecimal};
    case RadioCommand::MemoryRead:
        printMemoryBlock(block);
        return {false, NumberBase::Hexadecimal};
    default:
        pane_.print(ColumnTitles(code, block));
        return {};
    }
}

void ReplyLayout::printStatField(const char *label, const uint8_t *bytes, StatFormat format)
{
    switch (format) {
    case StatFormat::Integer1:
    case StatFormat::Integer2:
    case StatFormat::Integer4: {
        const int width = format == StatFormat::Integer1 ? 1 : format == StatFormat::Integer2 ? 2 : 4;
        // One- and two-byte values are never negative, but a four-byte value with its top bit set
        // prints as a negative number.
        pane_.print(QString::asprintf("\n%s%d", label, int32_t(BigEndian(bytes, width))));
        break;
    }
    case StatFormat::Duration: {
        // Days are not wrapped, the smaller units are: 90061 seconds (00 01 5F CD) prints as 1 dd,
        // 1 hh, 1 mm, 1 ss.
        const uint32_t t = BigEndian(bytes, 4);
        pane_.print(QString::asprintf("\n%s%d - %d dd, %d hh, %d mm, %d ss", label, int32_t(t),
                                      int(t / 86400), int((t / 3600) % 24), int((t / 60) % 60),
                                      int(t % 60)));
        break;
    }
    case StatFormat::TenthsPercent:
        // The raw value counts tenths of a percent: 00 7D is 125 and prints as 12.500000 %.
        pane_.print(QString::asprintf("\n%s%f %%", label, BigEndian(bytes, 2) * 0.1));
        break;
    case StatFormat::ClockDeviation: {
        // The cast to 16 bits restores the sign: 00 23 is 35 and prints as 20.000000 Hz, while FF
        // DD is -35 and prints as -20.000000 Hz.
        const int16_t v = int16_t(BigEndian(bytes, 2));
        // Single precision on purpose: it is the resolution the radios report in.
        const float d = float(v * 0.0025 * (1.0 / 35) * 8000000.0);
        pane_.print(QString::asprintf("\n%s%f Hz", label, double(d) * 0.001));
        break;
    }
    }
}

// IDs are stored low byte first, unlike the big-endian statistics fields: 34 12 gives 52 + 256 *
// 18 = 4660.
void ReplyLayout::printIdField(const char *label, const uint8_t *bytes)
{
    pane_.print(QString::asprintf("\n%s%d", label, bytes[0] + 256 * bytes[1]));
}

void ReplyLayout::printStatisticsListing(uint8_t *block)
{
    // Must come before the first field is printed: it also discards buffered text, including the
    // header line the decoder has just added.
    pane_.clearAll();
    printIdField("ID             :", block);
    const uint8_t variant = block[3];
    if (variant < 0x80) {
        printIdField("GW Sync        :", block + 4);
        for (const StatRow &row : kSyncStatistics)
            printStatField(row.label, block + row.offset, row.format);
        // Variants 0 and 1 end with the retry rate at bytes 45 and 46; 2 to 0x7F also use bytes 47
        // to 50.
        if (variant > 1) {
            printStatField("d CLK CPU GERAL:", block + 47, StatFormat::ClockDeviation);
            printStatField("d CLK CPU GW   :", block + 49, StatFormat::ClockDeviation);
        }
        pane_.print(QLatin1StringView("\n"));
    } else {
        for (const StatRow &row : kUptimeStatistics)
            printStatField(row.label, block + row.offset, row.format);
    }
    // A zero first byte keeps the text-mode raw print from repeating the
    // reply as characters after the listing.
    block[0] = 0;
}

void ReplyLayout::printTurnaroundListing(uint8_t *block)
{
    pane_.clearAll();
    printIdField("CS             :", block);
    pane_.print(QLatin1Char('\n') + QCoreApplication::translate("ReplyLayout", "TurnAroundTime entre TX e RX"));
    // Fifteen four-byte counters fill bytes 3 to 62, directly followed by the second group at 63
    // to 122. The temporary label string lives until the call returns, so its pointer stays valid.
    for (int i = 0; i < 15; ++i)
        printStatField(QString::asprintf("%2d = ", i).toLatin1().constData(), block + 3 + 4 * i,
                       StatFormat::Integer4);
    pane_.print(QLatin1Char('\n') + QCoreApplication::translate("ReplyLayout", "Tempo entre comandos de TX"));
    for (int i = 0; i < 15; ++i)
        printStatField(QString::asprintf("%2d = ", i).toLatin1().constData(), block + 63 + 4 * i,
                       StatFormat::Integer4);
    pane_.print(QLatin1StringView(" "));
    block[0] = 0;
}

void ReplyLayout::printSpectrumReport(const uint8_t *block)
{
    QString line = QLatin1Char('\n') + QCoreApplication::translate("ReplyLayout", "Espectro:") + QLatin1Char(' ');
    // Each pass takes eight bytes, low limit then high, so the four pairs cover bytes 4 to 35 and
    // the two single values follow at 36 and 40. These numbers are little-endian, unlike those in
    // the statistics.
    for (int i = 0; i < 4; ++i) {
        line += QString::asprintf("fL%1d=%d  ", i, LittleEndian32(block + 4 + 8 * i));
        line += QString::asprintf("fH%1d=%d  ", i, LittleEndian32(block + 8 + 8 * i));
    }
    line += QString::asprintf("Vgancho=%d  v36=%d", LittleEndian32(block + 36), LittleEndian32(block + 40));
    pane_.print(line);
}

void ReplyLayout::printMemoryMapHeader(uint8_t *block)
{
    pane_.print(QLatin1StringView("\n-ID-- CM "));
    // Only a block whose byte 4 is zero gets field titles; for others the ID and command heading
    // stands alone.
    if (block[4] == 0)
        pane_.print(QLatin1StringView("03 00 .. .. .. ID FV FR FB -ID-- PASSW .. .. --USER-- .. .. .. .. .. .. "
                                      ".. .. .. .. .. .. .. .. .. .. SI -UID- CH"));
    // Text-mode raw printing stops at the first zero, so it adds nothing here; numeric printing
    // still runs and shows this byte as zero.
    block[0] = 0;
}

void ReplyLayout::printMemoryBlock(uint8_t *block)
{
    QString titles;
    for (int i = 0; i < 64; ++i)
        titles += QString::asprintf("%2.2d ", i);
    titles += QLatin1StringView("-CRC-\n");
    pane_.print(titles);
    // Without the key the bytes stay as received, and the notice lands between the titles and the
    // raw numbers it explains.
    if (!keys_.memoryReadKey) {
        pane_.print(QCoreApplication::translate(
                        "ReplyLayout", "MemoryReadKey ausente no arquivo de chaves: bloco mostrado como recebido (cifrado)")
                    + QLatin1Char('\n'));
        return;
    }
    // Eight groups of eight bytes cover 3 to 66, leaving the three header bytes and anything from
    // 67 on untouched. The block is overwritten, so the decoder has to parse the memory reply
    // before calling this; parsing afterwards would decipher the data twice.
    for (int offset = 3; offset < 67; offset += 8)
        Xtea64Decipher(block + offset, *keys_.memoryReadKey);
}
