/*
 * Turns --ports or --ports-file into the list of devices a batch works on. addTo registers the two
 * options and the parser fills the fields; resolve must come after that. It reads the file or the
 * option values, drops blanks and rejects an empty list or a device named twice.
 */
#include "cli/batch_devices.h"

#include "cli/cli_language.h"
#include "cli/link_options.h"
#include "cli/option_checks.h"
#include "core/bounded_file.h"
#include "link/serial_link.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

void BatchDevices::addTo(CLI::App &app)
{
    CLI::App *list = OptionChoice::addTo(app, Cli::tr("Devices").toStdString(),
                                         Cli::tr("give exactly one of --ports A,B,... or --ports-file FILE"));
    // The delimiter splits a single argument, so "A,B" arrives as two entries in ports.
    list->add_option("--ports", ports, Cli::tr("Serial devices, comma-separated (e.g. /dev/ttyUSB0,/dev/ttyUSB1)").toStdString())
        ->delimiter(',');
    list->add_option("--ports-file", portsFile, Cli::tr("File naming one serial device a line ('#' starts a comment)").toStdString())
        ->check(boundedFileCheck(FileKind::DeviceList, QStringLiteral("--ports-file ")));
}

QStringList BatchDevices::resolve() const
{
    QStringList devices;
    // A file name takes precedence here, so ports is not looked at once portsFile is set.
    if (!portsFile.empty()) {
        const BoundedFile file = ReadBoundedFile(QString::fromStdString(portsFile), FileKind::DeviceList);
        if (!file.ok())
            throw UsageError{QStringLiteral("--ports-file ") + file.error,
                             file.missing ? QStringLiteral("file_not_found") : QStringLiteral("file_invalid")};
        for (QByteArray raw : file.bytes.split('\n')) {
            raw.replace('\r', "");
            QString line = QString::fromUtf8(raw);
            // A comment may close a line too: "/dev/ttyUSB0  # bench 1".
            if (const qsizetype hash = line.indexOf(QLatin1Char('#')); hash >= 0)
                line.truncate(hash);
            line = line.trimmed();
            if (!line.isEmpty())
                devices << line;
        }
    } else {
        // Blank entries are skipped, so "A, ,B" gives two devices.
        for (const std::string &port : ports) {
            const QString device = QString::fromStdString(port).trimmed();
            if (!device.isEmpty())
                devices << device;
        }
    }
    if (devices.isEmpty())
        throw UsageError{Cli::tr("the device list is empty")};
    // Two links on one device would take each other's replies: the same
    // device under two names (ttyUSB0 and /dev/ttyUSB0, a by-id link and
    // its target) is the same device.
    QHash<QString, QString> seen;
    // Maps each real device to the name it was first given, so the message can quote both names.
    // The first repeat ends the check.
    for (const QString &device : devices) {
        const QString path = SerialLink::devicePathFor(device);
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The canonical path is empty when the device does not exist. The plain path then stands
        // in, so an absent device named twice is still caught.
        const QString identity = canonical.isEmpty() ? path : canonical;
        if (const auto it = seen.constFind(identity); it != seen.constEnd())
            throw UsageError{*it == device
                                 ? Cli::tr("%1 is named twice in the device list").arg(device)
                                 : Cli::tr("%1 and %2 are the same device (%3)").arg(*it, device, identity)};
        seen.insert(identity, device);
    }
    // The names go back as they were given, not in canonical form.
    return devices;
}
