/*
 * Sends a discovery datagram to a broadcast address, listens for a set time and prints the
 * gateways that replied, as a table or as one JSON document. Parsing the command line only stores
 * a closure in `run`; the work starts when that closure is called, with options kept alive by a
 * shared pointer. Replies come in through a signal while the event loop turns, and the list they
 * fill is read after listening has stopped.
 */
#include "cli/cli_failure.h"
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/job_run.h"
#include "cli/link_options.h"
#include "cli/text_table.h"
#include "core/app_settings.h"
#include "core/handler_error.h"
#include "link/gateway_discovery.h"

#include <CLI/CLI.hpp>

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace {
struct DiscoverOptions {
    std::optional<std::string> address;
    std::optional<int> port;
    int waitMs = 2000;
    bool json = false;
};

// Takes the settings after the command line was applied to them, so the message names the address
// and port that were really used.
QString noGatewayMessage(const DiscoverySettings &settings, int waitMs)
{
    return Cli::tr("no gateway answered on %1 port %2 within %3 ms")
        .arg(settings.broadcastAddress)
        .arg(settings.port)
        .arg(waitMs);
}

int discover(DiscoverOptions &options)
{
    // The window's settings, then what the command line says.
    DiscoverySettings settings = SettingsFile::loadDiscovery();
    // An empty optional means the option was left out, so a saved value is replaced only when the
    // user gave one.
    if (options.address)
        settings.broadcastAddress = QString::fromStdString(*options.address);
    // The option's range check (1..65535) keeps this narrowing lossless; 65536 would wrap to 0.
    if (options.port)
        settings.port = quint16(*options.port);
    settings.listenMs = options.waitMs;
    // Tested after the merge, so a bad address from the settings is refused as well as one from
    // --address. QHostAddress parses literals only, so a host name fails here too.
    if (QHostAddress(settings.broadcastAddress).protocol() != QAbstractSocket::IPv4Protocol)
        throw UsageError{Cli::tr("\"%1\" is not an IPv4 broadcast address").arg(settings.broadcastAddress)};

    GatewayDiscovery discovery(settings);
    GatewayList listed;
    bool overflowed = false;
    // Connected before the broadcast, so that no reply can come before there is a listener. The
    // `|=` keeps `overflowed` set once a single add() was Full, whatever later adds return.
    QObject::connect(&discovery, &GatewayDiscovery::datagramArrived, [&](const QByteArray &datagram) {
        // Our own request comes back to the port too; it is no gateway's.
        if (const auto reply = ParseDiscoveryReply(datagram))
            overflowed |= listed.add(*reply) == GatewayList::Outcome::Full;
    });
    try {
        discovery.broadcast(GatewayDiscovery::discoveryRequest());
    } catch (const HandlerError &e) {
        printFailure({QStringLiteral("link_unavailable"), e.message(), ExitLinkError}, options.json);
        return ExitLinkError;
    }
    // Ctrl+C ends the wait early. The return value is not used: gateways heard by then are still
    // printed, and the exit status depends on whether there are some.
    runEventLoopFor(options.waitMs);
    discovery.stopListening();
    const QList<GatewayReply> &gateways = listed.gateways();
    if (overflowed)
        printErr(Cli::tr("vx204-cli: more than %1 gateways answered; the others are not listed\n")
                     .arg(GatewayList::MaxGateways));

    if (options.json) {
        QJsonArray list;
        for (const GatewayReply &g : gateways)
            list.append(QJsonObject{{QStringLiteral("mac"), g.mac}, {QStringLiteral("ip"), g.ip},
                                    {QStringLiteral("port"), g.port.toInt()}});
        QJsonObject report{{QStringLiteral("gateways"), list}};
        // With no gateway the document keeps its empty `gateways` list and gains the error keys,
        // so a script can read the same key either way.
        if (gateways.isEmpty()) {
            report[QStringLiteral("error")] = QStringLiteral("no_gateway");
            report[QStringLiteral("message")] = noGatewayMessage(settings, options.waitMs);
            report[QStringLiteral("exit_status")] = int(ExitFailed);
        }
        printJsonDocument(report);
        return gateways.isEmpty() ? int(ExitFailed) : int(ExitDone);
    } else {
        TextTable table;
        if (!gateways.isEmpty())
            table.addRow({QStringLiteral("MAC"), QStringLiteral("IP"), QStringLiteral("PORT")});
        for (const GatewayReply &g : gateways)
            table.addRow({g.mac, g.ip, g.port});
        printOut(table.text());
    }
    // The JSON branch has returned by now, hence the fixed `false` for plain text.
    if (gateways.isEmpty()) {
        printFailure({QStringLiteral("no_gateway"), noGatewayMessage(settings, options.waitMs), ExitFailed}, false);
        return ExitFailed;
    }
    return ExitDone;
}
} // namespace

void addDiscoverCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "discover", Cli::tr("List the gateways that answer the discovery datagram: MAC, IP, port. The broadcast address and "
                    "port default to the window's settings (section Discovery), else 255.255.255.255:1202").toStdString());
    auto options = std::make_shared<DiscoverOptions>();
    command->add_option("--address", options->address, Cli::tr("Broadcast address to send the discovery datagram to").toStdString());
    command->add_option("--port", options->port, Cli::tr("Discovery UDP port").toStdString())->check(CLI::Range(1, 65535));
    command->add_option("--wait", options->waitMs, Cli::tr("How long to listen for answers, in ms").toStdString())
        ->check(CLI::Range(1, 600000))
        ->capture_default_str();
    command->add_flag("--json", options->json, Cli::tr("Machine-readable output on stdout").toStdString());
    command->callback([&run, options] { run = [options] { return discover(*options); }; });
}
