#include "cli/batch_devices.h"

#include "cli/link_options.h"

#include <CLI/CLI.hpp>

#include <QFile>
#include <QSet>

void BatchDevices::addTo(CLI::App &app)
{
    app.add_option("--ports", ports, "Serial devices, comma-separated (e.g. /dev/ttyUSB0,/dev/ttyUSB1)")
        ->delimiter(',');
    app.add_option("--ports-file", portsFile, "File naming one serial device a line ('#' starts a comment)");
}

QStringList BatchDevices::resolve() const
{
    if (ports.empty() == portsFile.empty())
        throw UsageError{QStringLiteral("give exactly one of --ports A,B,... or --ports-file FILE")};
    QStringList devices;
    if (!portsFile.empty()) {
        QFile file(QString::fromStdString(portsFile));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw UsageError{QStringLiteral("--ports-file %1: %2").arg(file.fileName(), file.errorString())};
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                devices << line;
        }
    } else {
        for (const std::string &port : ports) {
            const QString device = QString::fromStdString(port).trimmed();
            if (!device.isEmpty())
                devices << device;
        }
    }
    if (devices.isEmpty())
        throw UsageError{QStringLiteral("the device list is empty")};
    // Two links on one device would take each other's replies.
    QSet<QString> seen;
    for (const QString &device : devices) {
        if (seen.contains(device))
            throw UsageError{QStringLiteral("%1 is named twice in the device list").arg(device)};
        seen.insert(device);
    }
    return devices;
}
