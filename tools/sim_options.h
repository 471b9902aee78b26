#pragma once

#include "tools/flash_image.h"
#include "tools/radio_mesh.h"
#include "tools/scenario_file.h"

#include <QString>
#include <QStringList>
#include <optional>

// Everything the simulator can be told on its command line.
struct SimOptions {
    int radios = 5;                      // radios 1..N behind gateway 0
    QString serialLink;                  // empty: no serial port
    std::optional<quint16> tcpPort;      // 0: any free port (printed when ready)
    QString tcpAddress = QStringLiteral("127.0.0.1");
    std::optional<quint16> discoveryPort;
    QString discoveryAddress = QStringLiteral("127.255.255.255");
    QString mac = QStringLiteral("00-1E-C0-24-06-01");
    QString keyFile;                     // empty: the per-user key file
    int replyDelayMs = 0;
    int pieceSize = 0;                   // 0: each reply in one write
    int pieceGapMs = 5;
    int splitGapMs = 0;                  // > 0: every reply cut in two by this gap
    AckFaults ackFaults;
    int silentAfter = 0;                 // stop answering after this many frames
    int unplugAfter = 0;                 // close the port after this many frames
    int replugMs = -1;                   // reopen after an unplug; < 0: stay unplugged
    FlashImage::Encoding firmware = FlashImage::Encoding::Auto;
    QString imageOut;
    // Folder where `plug NAME` puts a device link per unit: each a radio of
    // its own (unique ID, flash) with radios behind it, as a production
    // line's adapters appear in /dev/serial/by-id/.
    QString plugDir;
    bool log = false;
    // Commands on standard input: Auto reads them from a terminal (in the
    // foreground), a pipe or a socket, and nothing else (/dev/null, a file,
    // no input at all: running in the background); --stdin reads whatever
    // standard input is, --no-stdin never reads it.
    enum class StdinCommands { Auto, Always, Never };
    StdinCommands stdinCommands = StdinCommands::Auto;
    quint32 seed = 1;
    // Where the radios stand. Nullopt: no geography, every radio answers
    // (--scenario none, or --radios given). Without either option, the
    // built-in demo scenario.
    std::optional<Scenario> scenario;
    // The help or version text when --help or --version was given: printed
    // on standard output, and the simulator ends without starting.
    QString shownText;

    // Parses argv; false with a message in `error`. True with `shownText`
    // set for --help and --version.
    bool parse(const QStringList &arguments, QString *error);
};

// Only 127.0.0.0/8 is ever used.
bool IsLoopbackText(const QString &address);
