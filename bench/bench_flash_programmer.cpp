// Programs an 8 KiB image (512 records of 16 bytes) through the real window
// over a socat pty pair to a radio that acknowledges every record at once,
// and reports the time per record against the protocol's floor:
//   40 ms of silence + (frame bytes + acknowledgement bytes) × 10 / baud.
// A pty moves bytes at no baud rate at all, so the floor's transfer part is
// reported separately: what matters here is the tool's own share beyond the
// 40 ms silence that ends each acknowledgement.
//
//   bench_flash_programmer [runs]      (needs socat)

#include "app/tdual.h"
#include "core/handler_error.h"
#include "core/app_settings.h"
#include "link/serial_link.h"
#include "panels/loader_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRecords = 512;
constexpr int kRecordBytes = 16;
constexpr int kFrameBytes = 2 + kRecordBytes + 8 + 2; // id, request, CRC
constexpr int kAckBytes = 9;
constexpr int kBaud = 9600;
constexpr double kSilenceMs = 40.0;

QByteArray HexImage()
{
    QByteArray text;
    for (int r = 0; r < kRecords; ++r) {
        const int address = r * kRecordBytes;
        QByteArray record;
        record += char(kRecordBytes);
        record += char(address >> 8);
        record += char(address & 0xFF);
        record += char(0);
        for (int i = 0; i < kRecordBytes; ++i)
            record += char((address + i) * 13);
        int sum = 0;
        for (char c : record)
            sum += uint8_t(c);
        record += char(0x100 - (sum & 0xFF));
        text += ':' + record.toHex().toUpper() + "\r\n";
    }
    return text + ":00000001FF\r\n";
}

// Acknowledges every programming frame as soon as it is complete.
void AcknowledgeAll(QSerialPort &port, QByteArray &buffer)
{
    buffer += port.readAll();
    while (buffer.size() >= 6) {
        const int size = uint8_t(buffer[5]) + 12;
        if (buffer.size() < size)
            return;
        const QByteArray ack = QByteArray::fromHex("0100") + buffer.mid(2, 1) + QByteArray(1, 0)
            + QByteArray(1, 0) + buffer.mid(6, 2) + QByteArray::fromHex("0000");
        buffer.remove(0, size);
        port.write(ack);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // The window writes its serial settings when the port opens: keep them
    // out of the user's own config folder.
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    const QString toolSide = dir.filePath(QStringLiteral("A"));
    const QString radioSide = dir.filePath(QStringLiteral("B"));
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + toolSide,
                                          QStringLiteral("pty,raw,echo=0,link=") + radioSide});
    for (int i = 0; i < 100 && !(QFileInfo::exists(toolSide) && QFileInfo::exists(radioSide)); ++i)
        QThread::msleep(50);
    if (!QFileInfo::exists(radioSide)) {
        std::fprintf(stderr, "socat is needed\n");
        return 1;
    }
    QSerialPort radio(radioSide);
    if (!radio.open(QIODevice::ReadWrite))
        return 1;
    QByteArray pending;
    QObject::connect(&radio, &QSerialPort::readyRead, [&] { AcknowledgeAll(radio, pending); });

    const QString hex = dir.filePath(QStringLiteral("image.hex"));
    {
        QFile f(hex);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(HexImage());
    }

    TDual window;
    SerialSettings settings;
    settings.port = toolSide;
    try {
        window.serial().open(settings);
    } catch (const HandlerError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    auto *page = window.findChild<LoaderPage *>(QStringLiteral("TabSheet2"));
    page->chooseFile = [hex] { return hex; };
    page->OpenFileClick();

    double best = 1e12;
    for (int run = 0; run < runs; ++run) {
        QEventLoop loop;
        bool failed = true;
        const auto done = QObject::connect(page, &LoaderPage::programmingFinished, [&](bool f) {
            failed = f;
            loop.quit();
        });
        QElapsedTimer t;
        t.start();
        QTimer::singleShot(0, page, &LoaderPage::programaClick);
        loop.exec();
        const double ms = t.nsecsElapsed() / 1e6;
        QObject::disconnect(done);
        if (failed) {
            std::fprintf(stderr, "run %d failed\n", run);
            return 1;
        }
        best = std::min(best, ms);
        std::printf("run %d: %.1f ms, %.2f ms per record\n", run, ms, ms / kRecords);
    }

    const double transferMs = (kFrameBytes + kAckBytes) * 10.0 * 1000.0 / kBaud;
    const double floorMs = kSilenceMs + transferMs;
    const double perRecord = best / kRecords;
    std::printf("best: %.2f ms per record (%.1f records/s)\n", perRecord, 1000.0 / perRecord);
    std::printf("floor at %d baud: %.2f ms (40 ms silence + %.2f ms transfer); pty carries no baud delay\n",
                kBaud, floorMs, transferMs);
    std::printf("tool's own share beyond the 40 ms silence: %.2f ms per record\n", perRecord - kSilenceMs);
    std::printf("ratio to the floor with a real %d baud line's transfer added: %.3f (goal <= 1.05)\n", kBaud,
                (perRecord + transferMs) / floorMs);
    socat.terminate();
    socat.waitForFinished(3000);
    return 0;
}
