#include "firmware/firmware_encryptor.h"

#include "core/bounded_file.h"
#include "core/cipher_keys.h"
#include "core/text_sink.h"
#include "core/whole_write.h"
#include "firmware/hex_image_check.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace {

constexpr uint32_t kLowestKeptAddress = 0x08001000u;
constexpr int kMaxBlockBytes = 80;
// A record's count field holds at most 255; a block filled past that is
// written as two records.
constexpr int kMaxFilledRecord = 248;

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHex2(QByteArray &out, unsigned v)
{
    out.append(kHexDigits[(v >> 4) & 0xF]);
    out.append(kHexDigits[v & 0xF]);
}

void AppendHex4(QByteArray &out, unsigned v)
{
    AppendHex2(out, v >> 8);
    AppendHex2(out, v);
}

QString Hex4(unsigned v)
{
    return QStringLiteral("%1").arg(v & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

void AppendRecord(QByteArray &out, const QByteArray &bytes, uint16_t address, uint8_t type,
                  unsigned plainSum)
{
    const unsigned count = unsigned(bytes.size());
    out.append("\r\n:");
    AppendHex2(out, count);
    AppendHex4(out, address);
    AppendHex2(out, type);
    for (char c : bytes)
        AppendHex2(out, uint8_t(c));
    AppendHex2(out, (0x100 - ((plainSum + count + (address >> 8) + (address & 0xFF) + type) % 256)) % 256);
}

// The open block of the conversion: consecutive records of one type.
struct Block {
    QByteArray bytes;
    uint16_t address = 0;
    int type = -1; // none yet
};

// Asks the file system, not the names: only it knows links and case.
bool IsSameFile(const QString &a, const QString &b)
{
    std::error_code error;
    return std::filesystem::equivalent(QFileInfo(a).filesystemFilePath(), QFileInfo(b).filesystemFilePath(),
                                       error)
        && !error;
}

} // namespace

// The pane's lines are in the interface's language (the command line quotes
// them too); the file names and the system's reasons in them are not.
QString LowBytesLeftOutMessage(uint32_t bytes)
{
    return QCoreApplication::translate("FirmwareEncryptor",
                                       "%1 bytes abaixo de 0x08001000 deixados de fora (CPU STM32L0xx os mantém)")
        .arg(bytes);
}

QString NothingKeptMessage(uint32_t lowBytes)
{
    return QCoreApplication::translate("FirmwareEncryptor",
                                       "Nenhum dado acima de 0x08001000 (%1 bytes abaixo deixados de fora; "
                                       "CPU STM32L0xx os mantém): nada foi gravado")
        .arg(lowBytes);
}

std::optional<FirmwareCipherKey> FirmwareCipherKey::fromKeys(const CipherKeys &keys)
{
    if (!keys.tea16KeyWords || !keys.firmwareKeyWord)
        return std::nullopt;
    return FirmwareCipherKey{*keys.tea16KeyWords, *keys.firmwareKeyWord};
}

int HardwareCodeForItem(int itemIndex)
{
    if (itemIndex < 0)
        return 9;
    return itemIndex == 0 ? 5 : itemIndex + 10;
}

QString ProposedOutputName(const QString &inputPath)
{
    // Both separators: a path typed on Windows may reach us on any platform.
    QString name = inputPath;
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name + QStringLiteral(".ZVX");
}

void WriteFirmwareBlock(QByteArray &out, QByteArray bytes, uint16_t address, uint8_t type,
                        const EncryptOptions &options, const std::optional<FirmwareCipherKey> &key)
{
    if (type != 0x00) {
        unsigned sum = 0;
        for (char c : std::as_const(bytes))
            sum += uint8_t(c);
        AppendRecord(out, bytes, address, type, sum);
        return;
    }
    if (bytes.size() % 8 != 0)
        bytes.append(8 - bytes.size() % 8, options.cpuL0xx ? char(0x00) : char(0xFF));

    const qsizetype partSize = bytes.size() > 255 ? kMaxFilledRecord : bytes.size();
    qsizetype start = 0;
    do {
        QByteArray part = bytes.mid(start, partSize);
        unsigned sum = 0;
        for (char c : std::as_const(part))
            sum += uint8_t(c);
        if (options.cript || options.decrypt) {
            Q_ASSERT(key);
            auto *p = reinterpret_cast<uint8_t *>(part.data());
            for (qsizetype i = 0; i + 8 <= part.size(); i += 8) {
                if (options.cript)
                    Tea16Encipher(p + i, key->fixed, key->keyWord);
                if (options.decrypt)
                    Tea16Decipher(p + i, key->fixed, key->keyWord);
            }
        }
        AppendRecord(out, part, uint16_t(address + start), 0x00, sum);
        start += partSize;
    } while (start < bytes.size());
}

EncryptResult EncryptHexFile(const QString &outputPath, const QString &inputPath,
                             const EncryptOptions &options,
                             const std::optional<FirmwareCipherKey> &key, TextSink &tx)
{
    EncryptResult result;
    if ((options.cript || options.decrypt) && !key) {
        tx.addLine(QCoreApplication::translate("FirmwareEncryptor",
                                               "Chave de criptografia ausente no arquivo de chaves: nada foi gravado"));
        return result;
    }

    // Output and input may be one file under two names (the same path, a
    // symbolic or hard link, "./" or "..", another case on a case-blind
    // disk): the finished output would replace the build it came from.
    if (IsSameFile(outputPath, inputPath)) {
        tx.addLine(QCoreApplication::translate("FirmwareEncryptor",
                                               "O arquivo de saída é o próprio arquivo de entrada: nada foi gravado"));
        return result;
    }

    // The finished file is renamed over the output: over a device node
    // (/dev/ttyUSB0, /dev/full, typed by mistake) that would replace the
    // node itself for everybody, with root's rights.
    const QFileInfo outputInfo(outputPath);
    if (outputInfo.exists() && !outputInfo.isFile()) {
        tx.addLine(QCoreApplication::translate("FirmwareEncryptor", "[%1] não é um arquivo comum: nada foi gravado")
                       .arg(outputPath));
        result.outputFailed = true;
        return result;
    }

    const BoundedFile input = ReadBoundedFile(inputPath, FileKind::Firmware);
    if (!input.ok()) {
        tx.addLine(input.missing ? QStringLiteral("[%1] file not found").arg(inputPath) : input.error);
        return result;
    }
    // Written to a temporary file and put in place only when the whole
    // conversion succeeded: a half-written .zvx would look like firmware.
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        tx.addLine(QStringLiteral("[%1] file not found").arg(outputPath));
        result.outputFailed = true;
        return result;
    }
    HexRecordReader reader(input.bytes, HexReadPolicy::encryptor());

    QByteArray out;
    out.append("\r\n:020000");
    AppendHex2(out, options.cpuL0xx ? 0x2F : options.nBCO ? 0x1F : 0x0F);
    AppendHex2(out, unsigned(options.hardwareCode));
    AppendHex2(out, options.mestre ? 0x00 : 0xFF);
    out.append("FF");

    uint32_t sum = 0;
    uint32_t upper = 0;
    Block block;
    int previousLength = 0, previousAddress = 0; // of the record read before this one
    int thisLength = 0, thisAddress = 0;
    bool previousDropped = false;
    bool first = true;
    uint32_t keptDataBytes = 0;

    auto flush = [&] {
        // Only a first record of the file can leave an end or start-address
        // block open; neither belongs in the body.
        if (block.type != 0x01 && block.type != 0x05 && block.type >= 0)
            WriteFirmwareBlock(out, block.bytes, block.address, uint8_t(block.type), options, key);
    };

    HexImageJudge judge;
    HexRecord r;
    for (;;) {
        const HexRecordReader::Outcome outcome = reader.next(r);
        // Every record written gets a fresh checksum, so one the input got
        // wrong would be laundered into a file the radio accepts.
        const HexImageJudge::Verdict verdict = judge.take(outcome, r);
        if (verdict == HexImageJudge::Verdict::Fault) {
            tx.addLine(judge.fault()->message());
            result.fault = judge.fault();
            return result;
        }
        previousLength = thisLength;
        previousAddress = thisAddress;
        thisLength = r.length;
        thisAddress = r.address;
        if (first) {
            block.address = r.address;
            block.type = r.type;
            first = false;
        }

        if (r.type == 0x05 || (r.type == 0x00 && upper != 0)) {
            const uint32_t full = upper * 65536u + r.address;
            if (r.type == 0x05 || (full < kLowestKeptAddress && !options.cpuL0xx)) {
                if (r.type == 0x00)
                    result.lowBytesLeftOut += r.length;
                previousDropped = true;
                continue;
            }
        }

        if (r.type == 0x01) {
            // Everything below the boot area left out leaves a file that
            // programs nothing and still "succeeds" on the radio.
            if (keptDataBytes == 0) {
                tx.addLine(NothingKeptMessage(result.lowBytesLeftOut));
                result.nothingKept = true;
                return result;
            }
            flush();
            out.append("\r\n:02");
            AppendHex4(out, r.address);
            AppendHex2(out, options.nBCO ? 0x11 : 0x01);
            AppendHex4(out, sum & 0xFFFF);
            tx.insertText(QStringLiteral("[0000]"));
            break;
        }

        // A record that does not continue the one before, would overflow the
        // block, follows left-out records, or is of another kind than the
        // block (data never rides in an address record) starts a new block.
        if (r.address != previousAddress + previousLength
            || block.bytes.size() + r.length > kMaxBlockBytes || previousDropped
            || r.type != block.type) {
            flush();
            block = Block{{}, r.address, r.type};
        }
        previousDropped = false;
        block.bytes.append(r.data);
        if (r.type == 0x04) {
            upper = (r.data.size() > 0 ? uint8_t(r.data[0]) << 8 : 0)
                | (r.data.size() > 1 ? uint8_t(r.data[1]) : 0);
        } else if (r.type == 0x00) {
            keptDataBytes += r.length;
            for (char c : std::as_const(r.data))
                if (uint8_t(c) != 0xFF)
                    sum += uint8_t(c);
        }
    }

    out.append("FF");
    if (result.lowBytesLeftOut > 0)
        tx.addLine(LowBytesLeftOutMessage(result.lowBytesLeftOut));
    if (!WriteWhole(output, out) || !output.commit()) {
        // The system's reason: a full disk says so.
        tx.addLine(QCoreApplication::translate("FirmwareEncryptor", "[%1] não foi gravado: %2")
                       .arg(outputPath, output.errorString()));
        result.outputFailed = true;
        return result;
    }
    tx.addLine(QStringLiteral("Checksum Flash: %1 ").arg(Hex4(sum)));
    result.failed = false;
    result.flashChecksum = uint16_t(sum);
    return result;
}
