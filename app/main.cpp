#include "app/application_identity.h"
#include "widgets/error_box.h"
#include "widgets/language_switch.h"
#include "app/main_window.h"
#include "link/gateway_discovery.h"
#include "panels/link_quality_window.h"
#include "panels/link_test_tab.h"
#include "panels/mesh_tab.h"
#include "session/mesh_survey.h"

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

// The link test on `target`, after a survey of `meshIds` when given (the two
// share the link, so one after the other).
void StartLinkQuality(LinkQualityWindow &window, int target, const QString &meshIds)
{
    window.linkTest().setTarget(target, std::nullopt);
    if (meshIds.isEmpty()) {
        window.linkTest().startTest();
        return;
    }
    window.mesh().setIds(meshIds);
    QObject::connect(&window.mesh().survey(), &MeshSurvey::finished, &window.linkTest(),
                     &LinkTestTab::startTest, Qt::SingleShotConnection);
    window.mesh().startSurvey();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetApplicationIdentity();
    QCoreApplication::setApplicationVersion(QStringLiteral(VX204_VERSION));
    // Before any window is made, so every text is made in the chosen
    // language. Only here: a test that builds the window itself gets the
    // texts as written in the code (Portuguese), whatever its locale.
    if (!LanguageSwitch::switchTo(LanguageSwitch::resolve(SettingsFile::loadLanguage())))
        std::fprintf(stderr, "vx204: the English translation could not be loaded; the window stays in Portuguese\n");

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
    // A demo, or an installer's desktop shortcut, opens straight onto a
    // moving chart.
    const QCommandLineOption connect(QStringLiteral("connect"),
                                     QStringLiteral("Open the serial port of the settings at start."));
    const QCommandLineOption linkQuality(
        QStringLiteral("link-quality"),
        QStringLiteral("Open the link-quality window at start and run a link test on radio <id> until stopped."),
        QStringLiteral("id"));
    const QCommandLineOption meshIds(
        QStringLiteral("mesh-ids"),
        QStringLiteral("With --link-quality: survey these radios (e.g. 0-5) first, then start the test."),
        QStringLiteral("list"));
    parser.addOption(connect);
    parser.addOption(linkQuality);
    parser.addOption(meshIds);
    parser.process(app);

    std::optional<int> qualityTarget;
    if (parser.isSet(linkQuality)) {
        bool ok = false;
        const int id = parser.value(linkQuality).toInt(&ok);
        if (!ok || id < 0 || id > 2047)
            return Refuse(QStringLiteral("--link-quality needs a radio from 0 to 2047, not '%1'")
                              .arg(parser.value(linkQuality)));
        qualityTarget = id;
    }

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
        if (parser.isSet(connect))
            window->connectSerial();
        if (qualityTarget)
            StartLinkQuality(window->openLinkQuality(), *qualityTarget, parser.value(meshIds));
    });
    return started ? app.exec() : 1;
}
