/*
 * Declares the firmware file and programmer switches on a command, then turns the parsed values
 * into the settings of a run. addTo() comes first and binds the fields, the parse fills them, and
 * prepare() scans the file and either returns settings or throws.
 */
#include "cli/program_file_options.h"

#include "cli/cli_language.h"
#include "cli/link_options.h"
#include "cli/option_checks.h"
#include "core/app_settings.h"
#include "core/text_sink.h"
#include "firmware/hex_pre_scan.h"

#include <QFileInfo>

namespace {
// The window starts with `CPU STM32L0xx` ticked, so its programmer passes
// over an encrypted file's header record instead of refusing the file.
constexpr bool kCpuL0xx = true;
} // namespace

// CLI11 keeps references to these fields, so the object must stay at the same address until the
// parse is over.
void ProgramFileOptions::addTo(CLI::App &app)
{
    app.add_option("FILE", file, Cli::tr("Plain Intel HEX build or encrypted firmware file (.zvx)").toStdString())
        ->required()
        ->check(boundedFileCheck(FileKind::Firmware));
    app.add_flag("--no-fast-ack", noFastAck,
                 Cli::tr("Let every acknowledgement wait for the serial link's 40 ms of silence "
                 "(default: the window's \"Ack rápido\" setting)").toStdString());
    app.add_flag("--fw-cp", fwCp, Cli::tr("Program the co-processor (FW_CP: command 135 instead of 235)").toStdString());
    app.add_flag("--no-check", noCheck,
                 Cli::tr("Send the first record without pinging the radio first (default: a radio that does not answer "
                 "the ping is given up on before anything is programmed)").toStdString());
}

ProgramJob::Settings ProgramFileOptions::prepare(int ackTimeoutMs) const
{
    ProgramJob::Settings settings;
    settings.file = QString::fromStdString(file);
    StringSink scanText;
    const HexPreScanResult scan = HexPreScan(settings.file, scanText, kCpuL0xx);
    // A failed scan explains itself in one of two ways: a fault with its own message, or else the
    // last non-empty line it wrote to the sink.
    if (scan.failed) {
        if (scan.fault)
            throw UsageError{QStringLiteral("%1: %2").arg(settings.file, scan.fault->message()),
                             QStringLiteral("file_invalid")};
        const QStringList lines = scanText.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString reason = lines.isEmpty() ? QString() : lines.constLast().trimmed();
        const bool missing = !QFileInfo::exists(settings.file);
        // The file name is put in front only when the reason does not already contain it, so it is
        // not told twice.
        throw UsageError{reason.contains(settings.file) ? reason : QStringLiteral("%1: %2").arg(settings.file, reason),
                         missing ? QStringLiteral("file_not_found") : QStringLiteral("file_invalid")};
    }
    settings.options.fwCp = fwCp;
    // The same value as the scan was given, so that the scan and the programmer treat the header
    // record alike.
    settings.options.cpuL0xx = kCpuL0xx;
    // Without a total from the scan this is 1, which keeps it from being zero.
    settings.options.programTotalBytes = scan.programTotalBytes.value_or(1);
    settings.ackTimeoutMs = ackTimeoutMs;
    // The switch can only turn fast acknowledgement off; without it the saved setting decides.
    settings.fastAck = !noFastAck && SettingsFile::loadFastAck();
    settings.contactCheck = !noCheck;
    return settings;
}
