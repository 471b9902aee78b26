#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"

#include <CLI/CLI.hpp>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSerialPortInfo>

#include <algorithm>

namespace {
// The name --port takes: the device path on Unix; on Windows COM3, not the
// \\.\COM3 that systemLocation() gives there.
QString deviceName(const QSerialPortInfo &port)
{
#ifdef Q_OS_WIN
    return port.portName();
#else
    return port.systemLocation();
#endif
}

// The stable /dev/serial/by-id/ name of a device, which survives re-plugging
// into another USB socket; empty when udev made none, and on systems
// without udev (the COM port numbers of Windows are already per device).
QString byIdName(const QString &devicePath)
{
#ifdef Q_OS_LINUX
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    for (const QFileInfo &link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (link.canonicalFilePath() == target)
            return link.absoluteFilePath();
#else
    Q_UNUSED(devicePath);
#endif
    return {};
}

QString usbIds(const QSerialPortInfo &port)
{
    if (!port.hasVendorIdentifier() || !port.hasProductIdentifier())
        return {};
    return QStringLiteral("%1:%2")
        .arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'))
        .arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
}

int listPorts(bool json)
{
    const auto ports = QSerialPortInfo::availablePorts();
    if (json) {
        QJsonArray list;
        for (const QSerialPortInfo &port : ports) {
            list.append(QJsonObject{{"device", deviceName(port)},
                                    {"by_id", byIdName(port.systemLocation())},
                                    {"description", port.description()},
                                    {"manufacturer", port.manufacturer()},
                                    {"serial_number", port.serialNumber()},
                                    {"usb_id", usbIds(port)}});
        }
        printJsonDocument(QJsonObject{{"ports", list}});
        return ExitDone;
    }
    QString out;
    if (ports.isEmpty())
        out += Cli::tr("No serial ports found.\n");
    // The labels in a column as wide as the longest in the language shown.
    const QString labels[] = {Cli::tr("by-id:"), Cli::tr("description:"), Cli::tr("manufacturer:"),
                              Cli::tr("serial number:"), Cli::tr("USB id:")};
    qsizetype width = 0;
    for (const QString &label : labels)
        width = std::max(width, label.size());
    const auto detail = [&out, width](const QString &label, const QString &value) {
        if (!value.isEmpty())
            out += QStringLiteral("  ") + label.leftJustified(width + 1) + value + QLatin1Char('\n');
    };
    for (const QSerialPortInfo &port : ports) {
        out += deviceName(port) + QLatin1Char('\n');
        detail(labels[0], byIdName(port.systemLocation()));
        detail(labels[1], port.description());
        detail(labels[2], port.manufacturer());
        detail(labels[3], port.serialNumber());
        detail(labels[4], usbIds(port));
    }
    printOut(out);
    return ExitDone;
}
} // namespace

void addPortsCommand(CLI::App &app, CommandRun &run)
{
    auto *ports = app.add_subcommand("ports", Cli::tr("List the serial ports: device, by-id name, description, maker, "
                                              "serial number, USB vendor:product").toStdString());
    auto json = std::make_shared<bool>(false);
    ports->add_flag("--json", *json, Cli::tr("Machine-readable output on stdout").toStdString());
    ports->callback([&run, json] { run = [json] { return listPorts(*json); }; });
}
