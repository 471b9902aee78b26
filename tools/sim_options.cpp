/*
 * Turns the command line into the settings the server starts from and rejects combinations it
 * could not serve. Parsing goes from syntax to meaning: help and version leave early, numbers are
 * range-checked next, then texts and modes are copied, the scenario is settled, and the result is
 * checked as a whole. An option that is absent leaves its field's initial value standing, so those
 * last checks judge defaults and given values alike. After a failure the object may be half filled
 * and only the message is of use.
 */
#include "tools/sim_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

// Takes a dotted IPv4 literal only: a host name does not parse and an IPv6 address such as ::1
// fails the protocol test, so both give false.
bool IsLoopbackText(const QString &address)
{
    QHostAddress a;
    if (!a.setAddress(address) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    return (a.toIPv4Address() >> 24) == 127;
}

namespace {

// Reads one whole-number option into out, both limits included. An absent option counts as success
// and leaves out alone, which is how the caller's default survives; a bad value leaves it alone
// too and fills error.
bool Number(const QCommandLineParser &p, const QString &name, int low, int high, int &out, QString *error)
{
    if (!p.isSet(name))
        return true;
    bool ok = false;
    // Text that is no number and a number too large for int both clear ok, so they end in the same
    // message as a value outside the range.
    const int v = p.value(name).toInt(&ok);
    if (!ok || v < low || v > high) {
        *error = QStringLiteral("--%1 takes a number from %2 to %3").arg(name).arg(low).arg(high);
        return false;
    }
    out = v;
    return true;
}

} // namespace

bool SimOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser p;
    // The "ready" line promised here is put together by main() and SimServer::endpoints(); scripts
    // wait for it, so the wording has to change in all three places together.
    p.setApplicationDescription(QStringLiteral(
        "Simulated VEXORIAN gateway and radios for the VX204 tool. Listens on loopback only.\n"
        "Prints one line \"ready serial=<link> tcp=<port> discovery=<port>\" once serving.\n"
        "Commands on standard input: unplug, replug, dump, quit; with --plug-dir also plug NAME and\n"
        "unplug NAME (a unit of its own appears or goes as a device link in that folder).\n"
        "Commands are read when standard input\n"
        "is a terminal (in the foreground), a pipe or a socket, and the end of that input quits (a\n"
        "script that pipes commands, or starts the simulator as a child, ends it so). Otherwise\n"
        "(standard input at /dev/null or a file or closed: '&' in a script, nohup, a service) it is\n"
        "ignored. --stdin and --no-stdin decide instead. Without commands the simulator runs until\n"
        "SIGTERM or SIGINT; either ends it cleanly (port link removed, --image-out written).\n"
        "\n"
        "Geography. --scenario FILE (JSON, \"format\": 1; see README, \"Simulator scenario\") places\n"
        "each radio at x, y metres with a transmit power; without --scenario and --radios the\n"
        "built-in demo does (gateway and five radios, radio 5 at the edge of reach); --scenario none\n"
        "or --radios N give a mesh without geography where every radio answers. From a scenario:\n"
        "  level a->b = power(a) - (L1m + 10 n log10(d / 1 m)) - S(a,b) + fading\n"
        "  S(a,b) = S(b,a): normal, sigma from the file, fixed per pair by --seed; fading: normal per\n"
        "  reading (sigma from the file, at most 3 sigma). A radio hears another when the level is\n"
        "  above the sensitivity (or noise - 20 dB, if higher); margin m = level - that.\n"
        "  Route: fewest hops over links heard both ways, ties to the best worst-link margin.\n"
        "  Each hop: up to 4 attempts, one fails with q(m) = 1 for m <= 0, ((10 - m) / 10)^2 for\n"
        "  0 < m < 10 dB, 0 above; four failures lose the frame (no reply). Retries = failed attempts.\n"
        "  Round trip = 40 ms + 90 ms per attempt per hop, there and back, + 0..9 ms.\n"
        "  Noise = 15 samples of noise floor + normal(1.5 dB): min, median, max.\n"
        "  A radio beyond reach answers nothing, configuration reads included; the gateway (0)\n"
        "  always answers. 161 lists the ten radios heard best; 210 the route, gateway first.\n"
        "More commands on standard input with a scenario: move ID X Y, power ID DBM, noise DBM,\n"
        "where (prints each radio's place, power and route on standard error)."));
    p.addHelpOption();
    p.addVersionOption();
    // An entry with a third text takes a value, one without is a plain switch. No defaults are
    // declared here, so value() gives an empty string for an absent option, and the code below
    // relies on that.
    const QList<QCommandLineOption> options = {
        {QStringLiteral("radios"), QStringLiteral("Radios behind the gateway (1..2047), all in reach: no geography."), QStringLiteral("n")},
        {QStringLiteral("serial-link"), QStringLiteral("Symbolic link to the virtual serial port."), QStringLiteral("path")},
        {QStringLiteral("tcp-port"), QStringLiteral("TCP gateway port on loopback (0: any free one)."), QStringLiteral("port")},
        {QStringLiteral("tcp-address"), QStringLiteral("Loopback address of the TCP gateway."), QStringLiteral("address")},
        {QStringLiteral("discovery-port"), QStringLiteral("UDP port answered for gateway discovery."), QStringLiteral("port")},
        {QStringLiteral("discovery-address"), QStringLiteral("Loopback broadcast address listened on."), QStringLiteral("address")},
        {QStringLiteral("mac"), QStringLiteral("MAC text the gateway reports."), QStringLiteral("text")},
        {QStringLiteral("keys"), QStringLiteral("Key file (default: the per-user one)."), QStringLiteral("path")},
        {QStringLiteral("reply-delay-ms"), QStringLiteral("Latency before each reply."), QStringLiteral("ms")},
        {QStringLiteral("piece-size"), QStringLiteral("Write replies in pieces of this many bytes."), QStringLiteral("n")},
        {QStringLiteral("piece-gap-ms"), QStringLiteral("Gap between pieces (keep it below 40)."), QStringLiteral("ms")},
        {QStringLiteral("split-gap-ms"), QStringLiteral("Fault: cut every reply in two by this gap."), QStringLiteral("ms")},
        {QStringLiteral("drop-ack-every"), QStringLiteral("Fault: swallow every Nth programming acknowledgement."), QStringLiteral("n")},
        {QStringLiteral("drop-ack-percent"), QStringLiteral("Fault: swallow this share of acknowledgements."), QStringLiteral("percent")},
        {QStringLiteral("wrong-ack-every"), QStringLiteral("Fault: every Nth acknowledgement names another address."), QStringLiteral("n")},
        {QStringLiteral("ack-status-every"), QStringLiteral("Fault: every Nth acknowledgement carries --ack-status."), QStringLiteral("n")},
        {QStringLiteral("ack-status"), QStringLiteral("Status code of --ack-status-every (default 4)."), QStringLiteral("code")},
        {QStringLiteral("bad-ack-crc-every"), QStringLiteral("Fault: every Nth acknowledgement carries a CRC that does not verify."), QStringLiteral("n")},
        {QStringLiteral("ack-trailing-bytes"), QStringLiteral("Fault: every acknowledgement is followed by this many extra bytes."), QStringLiteral("n")},
        {QStringLiteral("silent-after"), QStringLiteral("Fault: stop answering after N frames."), QStringLiteral("n")},
        {QStringLiteral("unplug-after"), QStringLiteral("Fault: close the serial port after N frames."), QStringLiteral("n")},
        {QStringLiteral("replug-ms"), QStringLiteral("Reopen the port this long after an unplug."), QStringLiteral("ms")},
        {QStringLiteral("firmware"), QStringLiteral("Programming data: auto, plain or zvx."), QStringLiteral("kind")},
        {QStringLiteral("image-out"), QStringLiteral("Write the rebuilt flash image here (a plugged unit's: path.NAME)."), QStringLiteral("path")},
        {QStringLiteral("plug-dir"), QStringLiteral("Folder for the device links of plug NAME / unplug NAME."), QStringLiteral("path")},
        {QStringLiteral("log"), QStringLiteral("Log received frames and events on standard error.")},
        {QStringLiteral("stdin"), QStringLiteral("Read commands from standard input whatever it is (a file of commands).")},
        {QStringLiteral("no-stdin"), QStringLiteral("Never read standard input.")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the simulated measurements and faults."), QStringLiteral("n")},
        {QStringLiteral("scenario"), QStringLiteral("Radios' places and the radio model: a JSON file, demo or none."), QStringLiteral("file")},
    };
    p.addOptions(options);
    // parse() only reports, where process() would print and end the program itself. That leaves
    // the exit code to the caller, and it is why help and version are handled by hand below.
    if (!p.parse(arguments)) {
        *error = p.errorText();
        return false;
    }
    // Has to come before the checks further down: --help on its own names nothing to serve and
    // would otherwise be refused.
    if (p.isSet(QStringLiteral("help"))) {
        shownText = p.helpText();
        return true;
    }
    if (p.isSet(QStringLiteral("version"))) {
        shownText = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                  QCoreApplication::applicationVersion());
        return true;
    }
    // Number() writes an int, so fields of another type go through locals. The two ports start at
    // -1 for "not given", because 0 is a valid TCP port; seed and status start from their present
    // values, so an absent option writes the same value back.
    int tcp = -1, discovery = -1, seedValue = int(seed), status = ackFaults.status;
    // The chain stops at the first bad option, so one message is reported even when several are
    // wrong. A replug-ms of 0 means at once; staying unplugged is the negative default, reached by
    // leaving the option out.
    if (!Number(p, QStringLiteral("radios"), 1, 2047, radios, error)
        || !Number(p, QStringLiteral("tcp-port"), 0, 65535, tcp, error)
        || !Number(p, QStringLiteral("discovery-port"), 1, 65535, discovery, error)
        || !Number(p, QStringLiteral("reply-delay-ms"), 0, 60000, replyDelayMs, error)
        || !Number(p, QStringLiteral("piece-size"), 0, 2000, pieceSize, error)
        || !Number(p, QStringLiteral("piece-gap-ms"), 0, 10000, pieceGapMs, error)
        || !Number(p, QStringLiteral("split-gap-ms"), 0, 60000, splitGapMs, error)
        || !Number(p, QStringLiteral("drop-ack-every"), 0, 1000000, ackFaults.dropEvery, error)
        || !Number(p, QStringLiteral("drop-ack-percent"), 0, 100, ackFaults.dropPercent, error)
        || !Number(p, QStringLiteral("wrong-ack-every"), 0, 1000000, ackFaults.wrongAddressEvery, error)
        || !Number(p, QStringLiteral("ack-status-every"), 0, 1000000, ackFaults.statusEvery, error)
        || !Number(p, QStringLiteral("bad-ack-crc-every"), 0, 1000000, ackFaults.badCrcEvery, error)
        || !Number(p, QStringLiteral("ack-trailing-bytes"), 0, 64, ackFaults.trailingBytes, error)
        || !Number(p, QStringLiteral("ack-status"), 0, 255, status, error)
        || !Number(p, QStringLiteral("silent-after"), 0, 100000000, silentAfter, error)
        || !Number(p, QStringLiteral("unplug-after"), 0, 100000000, unplugAfter, error)
        || !Number(p, QStringLiteral("replug-ms"), 0, 3600000, replugMs, error)
        || !Number(p, QStringLiteral("seed"), 0, 0x7FFFFFFF, seedValue, error))
        return false;
    // Lossless, since the range check above held the value to 0..255.
    ackFaults.status = uint8_t(status);
    seed = quint32(seedValue);
    // With --tcp-port 0 the optional holds 0 and still counts as given in the tests below; without
    // the option it is not touched.
    if (tcp >= 0)
        tcpPort = quint16(tcp);
    if (discovery >= 0)
        discoveryPort = quint16(discovery);
    serialLink = p.value(QStringLiteral("serial-link"));
    // Guarded by isSet() because value() of an absent option is empty and would wipe out the
    // default address. The plain assignments around it need no guard, as empty is their "not
    // given".
    if (p.isSet(QStringLiteral("tcp-address")))
        tcpAddress = p.value(QStringLiteral("tcp-address"));
    if (p.isSet(QStringLiteral("discovery-address")))
        discoveryAddress = p.value(QStringLiteral("discovery-address"));
    if (p.isSet(QStringLiteral("mac")))
        mac = p.value(QStringLiteral("mac"));
    keyFile = p.value(QStringLiteral("keys"));
    imageOut = p.value(QStringLiteral("image-out"));
    plugDir = p.value(QStringLiteral("plug-dir"));
    log = p.isSet(QStringLiteral("log"));
    // Refused rather than letting one win by its place on the line. With neither switch the mode
    // stays Auto and main() decides from the kind of standard input.
    if (p.isSet(QStringLiteral("stdin")) && p.isSet(QStringLiteral("no-stdin"))) {
        *error = QStringLiteral("--stdin and --no-stdin exclude each other");
        return false;
    }
    if (p.isSet(QStringLiteral("stdin")))
        stdinCommands = StdinCommands::Always;
    else if (p.isSet(QStringLiteral("no-stdin")))
        stdinCommands = StdinCommands::Never;
    // Both an absent option and "auto" pass through without an assignment, so firmware keeps its
    // initial Auto.
    const QString kind = p.value(QStringLiteral("firmware"));
    if (kind == QLatin1String("plain"))
        firmware = FlashImage::Encoding::Plain;
    else if (kind == QLatin1String("zvx"))
        firmware = FlashImage::Encoding::Enciphered;
    else if (!kind.isEmpty() && kind != QLatin1String("auto")) {
        *error = QStringLiteral("--firmware takes auto, plain or zvx");
        return false;
    }
    const QString scenarioName = p.value(QStringLiteral("scenario"));
    const bool radiosGiven = p.isSet(QStringLiteral("radios"));
    // Tested before the conflict below, so "--scenario none --radios 20" is accepted and gives
    // twenty radios without geography.
    if (scenarioName == QLatin1String("none")) {
        scenario.reset();
    } else if (radiosGiven && p.isSet(QStringLiteral("scenario"))) {
        *error = QStringLiteral("--radios and --scenario exclude each other: a scenario lists its radios");
        return false;
    } else if (scenarioName.isEmpty() ? !radiosGiven : scenarioName == QLatin1String("demo")) {
        // Reached by "--scenario demo" or when neither option is given. With --radios alone this
        // test and the next both fail, and scenario stays empty.
        scenario = Scenario::demo();
    } else if (!scenarioName.isEmpty()) {
        // Any other name is a file path. A file that is itself called demo or none can be reached
        // by writing ./demo or ./none.
        QString why;
        scenario = Scenario::load(scenarioName, &why);
        if (!scenario) {
            *error = QStringLiteral("--scenario %1").arg(why);
            return false;
        }
    }
    if (scenario) {
        // Becomes the highest ID, not the number of radios: IDs 0, 3 and 7 give 7, and the server
        // then builds its mesh with 7 + 1 places so that ID 7 has one.
        radios = 0;
        for (const Scenario::Radio &r : scenario->radios)
            radios = std::max(radios, int(r.id));
    }
    // Covers both addresses even when their ports are not given, so a bad address is reported
    // whether or not it would be used.
    if (!IsLoopbackText(tcpAddress) || !IsLoopbackText(discoveryAddress)) {
        *error = QStringLiteral("the simulator only listens on 127.0.0.0/8");
        return false;
    }
    // A plug folder alone is enough, because its units turn up later through the plug command. The
    // TCP test asks whether a port was given, not whether it is nonzero.
    if (serialLink.isEmpty() && !tcpPort && plugDir.isEmpty()) {
        *error = QStringLiteral("nothing to serve: give --serial-link and/or --tcp-port");
        return false;
    }
    // The discovery answer carries the TCP server's address and port, and without a listening
    // server there is no port to name.
    if (discoveryPort && !tcpPort) {
        *error = QStringLiteral("--discovery-port needs --tcp-port (discovery names the TCP gateway)");
        return false;
    }
    return true;
}
