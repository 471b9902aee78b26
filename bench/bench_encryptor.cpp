// Encrypts a 1 MiB Intel HEX image and lets srec_cat read and write the same
// file, reporting both times (best of several runs) and their ratio.
// Goal: the encryptor takes no longer than srec_cat's copy.
//
//   bench_encryptor [runs]      (needs srec_cat from Debian's srecord)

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
    const FirmwareCipherKey key{{0x01234567u, 0x89ABCDEFu, 0x0F1E2D3Cu}, 0x4B5A6978u}; // bench only

    double bestEncrypt = 1e9, bestCopy = 1e9;
    for (int i = 0; i < runs; ++i) {
        StringSink tx;
        QElapsedTimer t;
        t.start();
        const EncryptResult r = EncryptHexFile(zvx, hex, EncryptOptions{}, key, tx);
        bestEncrypt = std::min(bestEncrypt, t.nsecsElapsed() / 1e6);
        if (r.failed) {
            std::fprintf(stderr, "encryption failed: %s\n", qPrintable(tx.text));
            return 1;
        }
        t.restart();
        if (!srecCat({hex, QStringLiteral("-intel"), QStringLiteral("-o"), copy, QStringLiteral("-intel")}))
            return 1;
        bestCopy = std::min(bestCopy, t.nsecsElapsed() / 1e6);
    }
    std::printf("input: %lld bytes of HEX text for 1 MiB of data, best of %d runs\n",
                static_cast<long long>(QFile(hex).size()), runs);
    std::printf("EncryptHexFile: %.1f ms\nsrec_cat copy:  %.1f ms\nratio:          %.2f (goal <= 1.0)\n",
                bestEncrypt, bestCopy, bestEncrypt / bestCopy);
    return 0;
}
