#include "app/application_identity.h"
#include "widgets/error_box.h"
#include "app/main_window.h"
#include "link/gateway_discovery.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHostAddress>
#include <cstdio>

namespace {
int Refuse(const QString &message)
{
    std::fprintf(stderr, "vx204: %s\n", qPrintable(message));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetApplicationIdentity();
    QCoreApplication::setApplicationVersion(QStringLiteral(VX204_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("VX204 Configuration: configure, test and program VEXORIAN radio modems."));
    parser.addHelpOption();
    parser.addVersionOption();
    // These win over section Discovery of the settings file, so a demo or a
    // test bench can keep gateway discovery on loopback.
    const QCommandLineOption discoveryAddress(QStringLiteral("discovery-address"),
                                              QStringLiteral("Broadcast address of gateway discovery."),
                                              QStringLiteral("address"));
    const QCommandLineOption discoveryPort(QStringLiteral("discovery-port"),
                                           QStringLiteral("UDP port of gateway discovery."), QStringLiteral("port"));
    parser.addOption(discoveryAddress);
    parser.addOption(discoveryPort);
    parser.process(app);

    std::optional<QString> address;
    if (parser.isSet(discoveryAddress)) {
        address = parser.value(discoveryAddress).trimmed();
        if (QHostAddress(*address).protocol() != QAbstractSocket::IPv4Protocol)
            return Refuse(QStringLiteral("--discovery-address needs an IPv4 address, not '%1'").arg(*address));
    }
    std::optional<quint16> port;
    if (parser.isSet(discoveryPort)) {
        bool ok = false;
        const uint value = parser.value(discoveryPort).toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return Refuse(QStringLiteral("--discovery-port needs a port from 1 to 65535, not '%1'")
                              .arg(parser.value(discoveryPort)));
        port = quint16(value);
    }

    bool started = Guarded([&] {
        auto *window = new MainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        DiscoverySettings discovery = window->discovery().settings();
        if (address)
            discovery.broadcastAddress = *address;
        if (port)
            discovery.port = *port;
        window->discovery().setSettings(discovery);
        window->show();
    });
    return started ? app.exec() : 1;
}
