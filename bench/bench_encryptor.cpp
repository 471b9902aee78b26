// Encrypts a 1 MiB Intel HEX image and lets srec_cat read and write the same
// file, reporting both times (medians of several runs) and the median of the
// ratios taken pair by pair, so both sides of a ratio see the same load.
// Goal: the encryptor takes no longer than srec_cat's copy.
//
//   bench_encryptor [runs]      (needs srec_cat from Debian's srecord)

#include "bench/bench_common.h"
#include "core/cipher_keys.h"
#include "core/text_sink.h"
#include "firmware/firmware_encryptor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("image.bin"));
    const QString hex = dir.filePath(QStringLiteral("image.hex"));
    const QString zvx = dir.filePath(QStringLiteral("image.zvx"));
    const QString copy = dir.filePath(QStringLiteral("copy.hex"));

    QByteArray image(1 << 20, 0);
    QRandomGenerator rng(2406);
    for (char &c : image)
        c = char(rng.bounded(256));
    {
        QFile f(bin);
        if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size())
            return 1;
    }
    auto srecCat = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("srec_cat"), args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    // Above 0x08001000 so nothing is left out; 16-byte records as a build writes them.
    if (!srecCat({bin, QStringLiteral("-binary"), QStringLiteral("-offset"), QStringLiteral("0x08001000"),
                  QStringLiteral("-o"), hex, QStringLiteral("-intel"),
                  QStringLiteral("-output-block-size"), QStringLiteral("16")})) {
        std::fprintf(stderr, "srec_cat is needed (Debian package srecord)\n");
        return 1;
    }
    // The development key file: the cost is the same for any key.
    const std::optional<FirmwareCipherKey> key =
        FirmwareCipherKey::fromKeys(CipherKeys::load(QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini")));
    if (!key) {
        std::fprintf(stderr, "dev/keys.ini lacks the firmware key\n");
        return 1;
    }

    std::vector<double> encrypt, copyTimes, ratio;
    for (int i = 0; i < runs; ++i) {
        StringSink tx;
        QElapsedTimer t;
        t.start();
        const EncryptResult r = EncryptHexFile(zvx, hex, EncryptOptions{}, key, tx);
        encrypt.push_back(t.nsecsElapsed() / 1e6);
        if (r.failed) {
            std::fprintf(stderr, "encryption failed: %s\n", qPrintable(tx.text));
            return 1;
        }
        t.restart();
        if (!srecCat({hex, QStringLiteral("-intel"), QStringLiteral("-o"), copy, QStringLiteral("-intel")}))
            return 1;
        copyTimes.push_back(t.nsecsElapsed() / 1e6);
        ratio.push_back(encrypt.back() / copyTimes.back());
    }
    std::fprintf(stderr, "input: %lld bytes of HEX text for 1 MiB of data, %d runs\n",
                 static_cast<long long>(QFile(hex).size()), runs);
    std::printf("encrypt_ms %.1f\nsrec_cat_ms %.1f\nencrypt_ratio %.2f\n", Median(encrypt), Median(copyTimes),
                Median(ratio));
    return 0;
}
