/*
 * Converts a plain Intel HEX file into an encrypted firmware file, then turns the outcome into a
 * message or JSON report and an exit status. The hardware code, key file and output path are
 * checked first, and a bad one throws UsageError before the converter is called. The converter
 * writes its text into a string sink, whose last line serves as the message of a general failure
 * and as the first line printed on success. Parsing only stores a closure in `run`; calling that
 * closure does the work.
 */
#include "cli/cli_failure.h"
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/interrupt_watch.h"
#include "cli/link_options.h"
#include "cli/option_checks.h"

#include "core/bounded_file.h"
#include "core/cipher_keys.h"
#include "core/text_sink.h"
#include "firmware/firmware_encryptor.h"

#include <CLI/CLI.hpp>

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <memory>

namespace {

// An empty `hardwareCode` means that --hw was not given; encrypt() then takes the code for item
// -1. The flags are all off by default, and `noEncrypt` is the negative of the option handed to
// the converter.
struct EncryptCommandOptions {
    std::string input;
    std::string output;
    std::optional<int> hardwareCode;
    bool bankB = false;
    bool master = false;
    bool noEncrypt = false;
    bool keepLow = false;
    std::string keys;
    bool json = false;
};

// The codes the window's `Ver_HW` list can give: 9 with no item chosen,
// otherwise the number its item starts with.
bool isOfferedHardwareCode(int code)
{
    // Item -1 is tested apart because the walk below starts at item 0.
    if (code == HardwareCodeForItem(-1))
        return true;
    // The length of the list is not known here: the walk ends at the first item whose code is
    // above 24. It therefore needs HardwareCodeForItem() to pass 24 at some item.
    for (int item = 0; HardwareCodeForItem(item) <= 24; ++item)
        if (HardwareCodeForItem(item) == code)
            return true;
    return false;
}

// Makes the same walk as isOfferedHardwareCode(), so the error message lists the codes that are
// accepted. A new upper bound has to go into both loops.
QString offeredHardwareCodes()
{
    QStringList codes{QString::number(HardwareCodeForItem(-1))};
    for (int item = 0; HardwareCodeForItem(item) <= 24; ++item)
        codes << QString::number(HardwareCodeForItem(item));
    return codes.join(QStringLiteral(", "));
}

// The last line the conversion wrote: its verdict on a failure.
QString lastLine(const QString &text)
{
    // Skipping empty parts drops the piece after a final newline: "a\nb\n" gives "b", not an empty
    // string. Text with no lines gives an empty string.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.constLast().trimmed();
}

int encrypt(const EncryptCommandOptions &o)
{
    const QString input = QString::fromStdString(o.input);
    const QString output = QString::fromStdString(o.output);
    // The option itself has no range check, so a wrong code is first noticed here, before the key
    // file is read or the output looked at.
    if (o.hardwareCode && !isOfferedHardwareCode(*o.hardwareCode))
        throw UsageError{Cli::tr("--hw %1 is no hardware code of the list (%2)")
                             .arg(*o.hardwareCode)
                             .arg(offeredHardwareCodes())};

    EncryptOptions options;
    options.cpuL0xx = o.keepLow;
    // The option is worded as a negative, so encryption is on unless --no-encrypt is given.
    options.cript = !o.noEncrypt;
    options.mestre = o.master;
    options.nBCO = o.bankB;
    options.hardwareCode = o.hardwareCode.value_or(HardwareCodeForItem(-1));

    // checkedKeyFile() throws on a named file that is missing and on a key file with problems, so
    // neither gets as far as the output. This holds with --no-encrypt too, as the key is loaded in
    // either case.
    const auto key = FirmwareCipherKey::fromKeys(CipherKeys::load(checkedKeyFile(o.keys)));
    // The input was checked (type, size) as the command line was read.
    const QFileInfo outputInfo(output);
    // An existing regular file passes, since a conversion may replace it; a directory or a device
    // is refused.
    if (outputInfo.exists() && !outputInfo.isFile())
        throw UsageError{Cli::tr("output is not a regular file: %1").arg(output), QStringLiteral("output_unwritable")};
    // The folder is not created for the user. For a bare file name, absoluteDir() is the current
    // directory.
    if (!outputInfo.absoluteDir().exists())
        throw UsageError{Cli::tr("output folder does not exist: %1").arg(QDir::toNativeSeparators(outputInfo.absolutePath())),
                         QStringLiteral("output_unwritable")};

    // A Ctrl+C is taken on the event loop, which does not turn during the
    // conversion: the output is either complete or not there at all.
    InterruptWatch::instance();

    StringSink tx;
    const EncryptResult result = EncryptHexFile(output, input, options, key, tx);
    // The three failure tests go from the most specific to the most general. This one comes first
    // because the count of bytes left out tells the user why nothing remained and which option
    // would keep them.
    if (result.failed && result.nothingKept) {
        printFailure({QStringLiteral("file_invalid"),
                       Cli::tr("%1: no data at or above 0x08001000 (%2 bytes below it left out; --keep-low "
                                      "keeps them): nothing written")
                           .arg(input)
                           .arg(result.lowBytesLeftOut),
                       ExitUsage},
                      o.json);
        return ExitUsage;
    }
    // The converter can attach a fault with its own message. It is preferred to the last line of
    // text, and the input's name is put in front.
    if (result.failed && result.fault) {
        printFailure({QStringLiteral("file_invalid"), QStringLiteral("%1: %2").arg(input, result.fault->message()),
                       ExitUsage},
                      o.json);
        return ExitUsage;
    }
    if (result.failed) {
        // Only a file that cannot be written is no fault of the input or
        // the command line.
        const bool outputFailed = result.outputFailed;
        // The status and the code below come from the same flag, so a script that reads the exit
        // status and one that reads the JSON reach the same verdict.
        const int status = outputFailed ? ExitFailed : ExitUsage;
        printFailure({outputFailed ? QStringLiteral("output_unwritable") : QStringLiteral("file_invalid"),
                       lastLine(tx.text), status},
                      o.json);
        return status;
    }
    // Reached on success only: some data was left out, but enough remained to write a file. The
    // warning does not change the exit status, which stays 0.
    if (result.lowBytesLeftOut > 0)
        printErr(Cli::tr("vx204-cli: warning: %1 bytes below 0x08001000 left out (--keep-low keeps them)\n")
                     .arg(unsigned(result.lowBytesLeftOut)));
    if (o.json) {
        // The values come from `options`, not from the command line, so `hardware_code` shows the
        // default when --hw was left out. The checksum is padded to four upper-case hex digits:
        // 0x1a2 becomes "01A2".
        const QJsonObject report{{"input", input},
                                 {"low_bytes_left_out", qint64(result.lowBytesLeftOut)},
                                 {"output", output},
                                 {"flash_checksum", QStringLiteral("%1").arg(result.flashChecksum, 4, 16, QLatin1Char('0')).toUpper()},
                                 {"hardware_code", options.hardwareCode},
                                 {"encrypted", options.cript},
                                 {"bank_b", options.nBCO},
                                 {"master", options.mestre},
                                 {"keep_low", options.cpuL0xx}};
        printJsonDocument(report);
    } else {
        // The window's pane line, in its words (filed under the panel that
        // writes it; not the tool's own text).
        static const char *const panel = "EncryptionPanel";
        printOut(lastLine(tx.text) + QLatin1Char('\n') + QCoreApplication::translate(panel, "Arquivo Criptografado", "the pane's line: the file was written")
                 + QStringLiteral(": ") + output + QLatin1Char('\n'));
    }
    return ExitDone;
}

} // namespace

void addEncryptCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "encrypt",
        Cli::tr("Turn a plain Intel HEX build into an encrypted firmware file (.zvx), as the window's encryption group "
        "does: the same options give the same bytes. Exit 2 when the input fails its checks (nothing written); "
        "an existing output is replaced only by a complete conversion.").toStdString());
    auto o = std::make_shared<EncryptCommandOptions>();
    command->add_option("IN", o->input, Cli::tr("Plain Intel HEX build").toStdString())->required()->check(boundedFileCheck(FileKind::Firmware));
    command->add_option("-o,--output", o->output, Cli::tr("Encrypted firmware file to write (never the input)").toStdString())
        ->required();
    // No check is attached because the accepted codes have gaps that one range could not express;
    // encrypt() compares the value with the list.
    command->add_option("--hw", o->hardwareCode,
                        Cli::tr("Hardware code of the header (the window's HW list: 5, 11..24; default 9, no item chosen)").toStdString());
    command->add_flag("--bank-b", o->bankB, Cli::tr("BANCO B: header type 1F and end record type 11").toStdString());
    command->add_flag("--master", o->master, Cli::tr("MESTRE: header flag byte 00 instead of FF").toStdString());
    command->add_flag("--no-encrypt", o->noEncrypt, Cli::tr("Leave the data blocks plain (cript unticked)").toStdString());
    command->add_flag("--keep-low", o->keepLow,
                      Cli::tr("CPU STM32L0xx: header type 2F, blocks filled with 00, and data below 0x08001000 kept").toStdString());
    command->add_option("--keys", o->keys, Cli::tr("Key file (default: the window's key file)").toStdString())->check(keyFileCheck());
    command->add_flag("--json", o->json, Cli::tr("Machine-readable output on stdout").toStdString());
    command->callback([&run, o] { run = [o] { return encrypt(*o); }; });
}
