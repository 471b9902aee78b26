/*
 * Declares the options for reaching a radio, checks what a range test cannot, and tells callers
 * which values are in effect. CLI11 writes into the public fields; validate() then splits the TCP
 * address into host and port, so it has to run before those two are read. Defaults for the serial
 * rate and the key file are looked up when asked for.
 */
#include "cli/link_options.h"

#include "cli/cli_language.h"
#include "cli/option_checks.h"
#include "core/app_settings.h"
#include "core/cipher_keys.h"
#include "link/serial_link.h"

#include <QFileInfo>

void LinkOptions::addTo(CLI::App &app)
{
    CLI::App *link = OptionChoice::addTo(app, Cli::tr("Link").toStdString(), Cli::tr("give exactly one of --port DEV or --tcp HOST:PORT"));
    link->add_option("--port", port, Cli::tr("Serial device of the radio (e.g. /dev/ttyUSB0)").toStdString());
    link->add_option("--tcp", tcp, Cli::tr("Gateway to connect to, as HOST:PORT").toStdString());
    addDeviceOptionsTo(app);
}

void LinkOptions::addDeviceOptionsTo(CLI::App &app)
{
    // No default shown: it is the window's, read when the port opens.
    app.add_option("--baud", baud, Cli::tr("Serial rate (default: the window's setting, else 9600)").toStdString())
        ->check(CLI::Range(1, 4000000));
    app.add_option("--id", id, Cli::tr("Target radio").toStdString())->check(CLI::Range(0, 2047))->capture_default_str();
    app.add_option("--via", via, Cli::tr("Relay radio the frame goes through").toStdString())->check(CLI::Range(0, 2047));
    app.add_option("--keys", keys, Cli::tr("Key file (default: the window's key file)").toStdString())->check(keyFileCheck());
    app.add_option("--timeout", timeoutMs, Cli::tr("How long to wait for each reply, in ms").toStdString())
        ->check(CLI::Range(1, 600000))
        ->capture_default_str();
    app.add_flag("--json", json, Cli::tr("Machine-readable output on stdout").toStdString());
}

void LinkOptions::validate()
{
    if (!tcp.empty()) {
        const QString text = QString::fromStdString(tcp);
        // The last colon separates host from port, so a host with colons of its own stays whole:
        // "::1:1202" gives "::1" and 1202.
        const int colon = text.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        // A colon at position 0 means an empty host, so ":1202" is malformed. "gw:99999" does
        // parse and gets the range message instead.
        const int number = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
        if (colon <= 0 || !ok)
            throw UsageError{Cli::tr("--tcp wants HOST:PORT, got \"%1\"").arg(text)};
        if (number < 1 || number > 65535)
            throw UsageError{Cli::tr("--tcp: port %1 is out of range 1..65535").arg(text.mid(colon + 1))};
        tcpHost = text.left(colon);
        tcpPort = number;
    }
    // A --keys file was checked as the command line was read.
    if (keys.empty())
        checkedKeyFile(keys);
}

QString checkedKeyFile(const std::string &keys)
{
    const QString path = keys.empty() ? CipherKeys::defaultPath() : QString::fromStdString(keys);
    // Only a file the user named has to exist; for the default path, the problems reported by the
    // load decide.
    if (!keys.empty() && !QFileInfo::exists(path))
        throw UsageError{Cli::tr("key file not found: %1").arg(path), QStringLiteral("file_not_found")};
    // A key with a digit lost would garble every block it touches, or
    // write a .zvx no radio takes, and still end in "success".
    const QStringList problems = CipherKeys::load(path).problems;
    if (!problems.isEmpty()) {
        const QString said = problems.join(QStringLiteral("; "));
        // The path is put in front only when the joined text does not already begin with it.
        throw UsageError{said.startsWith(path) ? said : Cli::tr("key file %1: %2").arg(path, said),
                         QStringLiteral("file_invalid")};
    }
    return path;
}

int LinkOptions::effectiveBaud() const
{
    return baud ? *baud : SettingsFile::loadSerial().effectiveBaudRate();
}

QString LinkOptions::keyFile() const
{
    // Makes the same choice as checkedKeyFile(), but checks nothing and does not throw.
    return keys.empty() ? CipherKeys::defaultPath() : QString::fromStdString(keys);
}

QString LinkOptions::linkName() const
{
    // Expects one of the two to be set, which addTo() asks for; a serial port would win over a TCP
    // address.
    return port.empty() ? QString::fromStdString(tcp) : SerialLink::devicePathFor(QString::fromStdString(port));
}
