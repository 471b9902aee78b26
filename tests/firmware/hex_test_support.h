#pragma once

// Test helpers for firmware files: well-formed Intel HEX lines built
// independently of the readers under test, and the external tools
// (objcopy, srec_cat) that write real HEX files.

#include "core/cipher_keys.h"
#include "core/text_sink.h"
#include "firmware/firmware_encryptor.h"
#include "tests/support/test_env.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

inline QString HexLine(int type, int address, const QByteArray &data)
{
    int sum = int(data.size()) + (address >> 8) + (address & 0xFF) + type;
    for (char c : data)
        sum += uint8_t(c);
    QString line = QStringLiteral(":%1%2%3")
                       .arg(data.size(), 2, 16, QLatin1Char('0'))
                       .arg(address, 4, 16, QLatin1Char('0'))
                       .arg(type, 2, 16, QLatin1Char('0'));
    line += QString::fromLatin1(data.toHex());
    line += QStringLiteral("%1").arg((0x100 - (sum & 0xFF)) & 0xFF, 2, 16, QLatin1Char('0'));
    return line.toUpper();
}

inline QByteArray HexText(const QStringList &lines)
{
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1();
}

// Runs objcopy / srec_cat; false with a reason when the tool is missing or fails.
inline bool RunTool(const QString &program, const QStringList &args, QString *error)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        *error = program + QStringLiteral(" is not installed");
        return false;
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ")
            + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A plain build as objcopy writes one: `records` Intel HEX records of 16
// random bytes (from `seed`) at the application's flash address, in
// `dir`/app.hex; `image` gets the bytes. Empty when the tool failed.
inline QString WriteObjcopyBuild(const QString &dir, int records, quint32 seed, QByteArray *image)
{
    image->resize(records * 16);
    QRandomGenerator random(seed);
    for (char &c : *image)
        c = char(random.bounded(256));
    const QString bin = dir + QStringLiteral("/app.bin");
    const QString hex = dir + QStringLiteral("/app.hex");
    QString why;
    if (!WriteFile(bin, *image)
        || !RunTool(QStringLiteral("objcopy"),
                    {"-I", "binary", "-O", "ihex", "--change-addresses", "0x08001000", bin, hex}, &why)) {
        qWarning("%s", qPrintable(why));
        return {};
    }
    return hex;
}

// A firmware file made as a user makes one: srec_cat writes the build from
// `srecInput` (its input arguments: files or -generate ranges) to `hexPath`,
// and the tool's own encryptor turns that into `zvxPath` under the
// development key.
inline bool WriteEncryptedBuild(const QStringList &srecInput, const QString &hexPath,
                                const QString &zvxPath, const EncryptOptions &options, QString *error)
{
    if (!RunTool(QStringLiteral("srec_cat"),
                 srecInput + QStringList{QStringLiteral("-o"), hexPath, QStringLiteral("-intel")}, error))
        return false;
    StringSink tx;
    const auto key = FirmwareCipherKey::fromKeys(CipherKeys::load(DevelopmentKeyFile()));
    if (EncryptHexFile(zvxPath, hexPath, options, key, tx).failed) {
        *error = QStringLiteral("encryption failed: ") + tx.text;
        return false;
    }
    return true;
}

// `text` with its line `line` (from 1) damaged as a faulty copy or a cut
// transfer would: "data digit", "address digit" or "checksum digit" flips
// one hexadecimal digit of that field, "cut" drops the second half of the
// line. An empty `how` leaves the text alone.
inline QByteArray Damaged(const QByteArray &text, int line, const QString &how)
{
    if (how.isEmpty())
        return text;
    QList<QByteArray> lines = text.split('\n');
    QByteArray &l = lines[line - 1];
    const bool crlf = l.endsWith('\r');
    if (crlf)
        l.chop(1);
    if (how == QLatin1String("cut")) {
        l.truncate(l.size() / 2);
    } else {
        const qsizetype at = how == QLatin1String("data digit") ? 10
            : how == QLatin1String("address digit")             ? 5
                                                                : l.size() - 1;
        l[at] = l[at] == '0' ? '1' : '0';
    }
    if (crlf)
        l.append('\r');
    return lines.join('\n');
}
