#include "cli/cli_failure.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/interrupt_watch.h"
#include "cli/link_options.h"
#include "core/app_settings.h"
#include "core/handler_error.h"
#include "link/gateway_discovery.h"

#include <CLI/CLI.hpp>

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {
struct DiscoverOptions {
    std::optional<std::string> address;
    std::optional<int> port;
    int waitMs = 2000;
    bool json = false;
};

QString NoGatewayMessage(const DiscoverySettings &settings, int waitMs)
{
    return QStringLiteral("no gateway answered on %1 port %2 within %3 ms")
        .arg(settings.broadcastAddress)
        .arg(settings.port)
        .arg(waitMs);
}

int discover(DiscoverOptions &options)
{
    // The window's settings, then what the command line says.
    DiscoverySettings settings = SettingsFile::loadDiscovery();
    if (options.address)
        settings.broadcastAddress = QString::fromStdString(*options.address);
    if (options.port)
        settings.port = quint16(*options.port);
    settings.listenMs = options.waitMs;
    if (QHostAddress(settings.broadcastAddress).protocol() != QAbstractSocket::IPv4Protocol)
        throw UsageError{QStringLiteral("\"%1\" is not an IPv4 broadcast address").arg(settings.broadcastAddress)};

    InterruptWatch &interrupts = InterruptWatch::instance();
    GatewayDiscovery discovery(settings);
    GatewayList listed;
    bool overflowed = false;
    QObject::connect(&discovery, &GatewayDiscovery::datagramArrived, [&](const QByteArray &datagram) {
        // Our own request comes back to the port too; it is no gateway's.
        if (const auto reply = ParseDiscoveryReply(datagram))
            overflowed |= listed.add(*reply) == GatewayList::Outcome::Full;
    });
    QEventLoop wait;
    QTimer::singleShot(options.waitMs, &wait, &QEventLoop::quit);
    QObject::connect(&interrupts, &InterruptWatch::interrupt, &wait, &QEventLoop::quit);
    try {
        discovery.broadcast(GatewayDiscovery::DiscoveryRequest());
    } catch (const HandlerError &e) {
        ReportFailure({QStringLiteral("link_unavailable"), e.message(), ExitLinkError}, options.json);
        return ExitLinkError;
    }
    if (!interrupts.interrupted())
        wait.exec();
    discovery.stopListening();
    const QList<GatewayReply> &gateways = listed.gateways();
    if (overflowed)
        std::fprintf(stderr, "vx204-cli: more than %d gateways answered; the others are not listed\n",
                     GatewayList::MaxGateways);

    if (options.json) {
        QJsonArray list;
        for (const GatewayReply &g : gateways)
            list.append(QJsonObject{{QStringLiteral("mac"), g.mac}, {QStringLiteral("ip"), g.ip},
                                    {QStringLiteral("port"), g.port.toInt()}});
        QJsonObject report{{QStringLiteral("gateways"), list}};
        if (gateways.isEmpty()) {
            report[QStringLiteral("error")] = QStringLiteral("no_gateway");
            report[QStringLiteral("message")] = NoGatewayMessage(settings, options.waitMs);
            report[QStringLiteral("exit_status")] = int(ExitFailed);
        }
        std::fputs(QJsonDocument(report).toJson(QJsonDocument::Indented).constData(), stdout);
        return gateways.isEmpty() ? int(ExitFailed) : int(ExitDone);
    } else {
        qsizetype macWidth = 3, ipWidth = 2;
        for (const GatewayReply &g : gateways) {
            macWidth = std::max(macWidth, g.mac.size());
            ipWidth = std::max(ipWidth, g.ip.size());
        }
        QString text;
        if (!gateways.isEmpty())
            text += QStringLiteral("MAC").leftJustified(macWidth + 2) + QStringLiteral("IP").leftJustified(ipWidth + 2)
                + QStringLiteral("PORT\n");
        for (const GatewayReply &g : gateways)
            text += g.mac.leftJustified(macWidth + 2) + g.ip.leftJustified(ipWidth + 2) + g.port + QLatin1Char('\n');
        std::fputs(text.toUtf8().constData(), stdout);
    }
    if (gateways.isEmpty()) {
        ReportFailure({QStringLiteral("no_gateway"), NoGatewayMessage(settings, options.waitMs), ExitFailed}, false);
        return ExitFailed;
    }
    return ExitDone;
}
} // namespace

void addDiscoverCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "discover", "List the gateways that answer the discovery datagram: MAC, IP, port. The broadcast address and "
                    "port default to the window's settings (section Discovery), else 255.255.255.255:1202");
    auto options = std::make_shared<DiscoverOptions>();
    command->add_option("--address", options->address, "Broadcast address to send the discovery datagram to");
    command->add_option("--port", options->port, "Discovery UDP port, 1..65535")->check(CLI::Range(1, 65535));
    command->add_option("--wait", options->waitMs, "How long to listen for answers, in ms (default 2000)")
        ->check(CLI::Range(1, 600000));
    command->add_flag("--json", options->json, "Machine-readable output on stdout");
    command->callback([&run, options] { run = [options] { return discover(*options); }; });
}
