/*
 * Defines the send subcommand: hexadecimal words become a request, a SendJob carries it to the
 * radio, and the text its answer left in the terminal pane is printed. Mistakes in the request
 * throw UsageError before the job is made, so nothing is sent. The display flags shape the pane
 * text while the reply is decoded, not afterwards, which is why they travel with the job. Printing
 * then tidies the line breaks and picks plain or JSON output.
 */
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/job_run.h"
#include "cli/option_checks.h"
#include "cli/send_job.h"
#include "protocol/command_frame.h"

#include "core/printable_text.h"

#include <CLI/CLI.hpp>

#include <QJsonObject>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {
// `dec` is never read when the job is built: decimal is what remains without --hex. The flag is
// there so that the choice group can refuse it beside --hex or --text.
struct SendOptions {
    LinkOptions link;
    std::vector<std::string> bytes;
    bool hex = false;
    bool dec = false;
    bool text = false;
    bool noHeader = false;
};

// "E2 00 00 00", "E2000000", "0xE2 0 0 0": each word one or more bytes.
QByteArray requestOf(const std::vector<std::string> &words)
{
    // The prefix needs at least one digit after it, so a bare \"0x\" is refused.
    static const QRegularExpression word(QStringLiteral("^(0[xX])?([0-9A-Fa-f]+)$"));
    QByteArray request;
    for (const std::string &w : words) {
        for (const QString &part : QString::fromStdString(w).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = word.match(part);
            if (!m.hasMatch())
                throw UsageError{Cli::tr("\"%1\" is not a hexadecimal byte").arg(part)};
            QString digits = m.captured(2);
            // Must come before the parity check: a lone digit is a byte with its leading zero left
            // out, whereas three digits such as \"E20\" could be split in two ways and are
            // refused.
            if (digits.size() == 1)
                digits.prepend(QLatin1Char('0'));
            if (digits.size() % 2)
                throw UsageError{Cli::tr("\"%1\" has an odd number of hexadecimal digits").arg(part)};
            request += QByteArray::fromHex(digits.toLatin1());
        }
    }
    // Reached in spite of the option being required, when the words given hold nothing but spaces.
    if (request.isEmpty())
        throw UsageError{Cli::tr("no request bytes given")};
    return request;
}

int send(SendOptions &options)
{
    const QByteArray request = requestOf(options.bytes);
    const auto *raw = reinterpret_cast<const uint8_t *>(request.constData());
    // A trial build whose frame is thrown away: an empty result means the request does not fit,
    // and finding out here gives a usage error instead of a failed job.
    if (BuildCommandFrame(options.link.id, raw, size_t(request.size()), options.link.via).isEmpty())
        throw UsageError{Cli::tr("%1 request bytes do not fit one frame of %2 bytes")
                             .arg(request.size())
                             .arg(FrameBufferSize)};
    options.link.validate();
    // The window's display options: numbers or text, and the base the
    // numbers take when the column header does not choose it.
    SendJob job(options.link, request, {!options.text, !options.hex, !options.noHeader});
    runJobs({&job});
    if (job.result() != SendJob::Result::Succeeded)
        return job.reportFailure();
    // The pane text may open with line breaks that set it apart from what stood above. They are
    // dropped and a final one is ensured, so \"\\n\\nabc\" prints as \"abc\\n\" and an empty text
    // as a single newline.
    QString text = job.replyText();
    while (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    if (options.link.json) {
        const RadioReply &reply = job.reply();
        // Carries both the undecoded bytes, as space-separated hexadecimal, and the text as
        // trimmed above, which follows the display flags.
        const QJsonObject report{{QStringLiteral("source"), reply.source},
                                 {QStringLiteral("command"), reply.command},
                                 {QStringLiteral("bytes"), QString::fromLatin1(reply.bytes.toHex(' '))},
                                 {QStringLiteral("text"), text}};
        printJsonDocument(report);
    } else {
        // A reply shown as text is whatever bytes the radio sent: a terminal
        // gets them with their control characters escaped, line by line.
        QStringList lines = text.split(QLatin1Char('\n'));
        // Working on the split lines keeps the line breaks themselves from being treated as
        // control characters.
        for (QString &line : lines)
            line = PrintableText(line, 4096);
        printOut(lines.join(QLatin1Char('\n')));
    }
    return int(ExitDone);
}
} // namespace

void addSendCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "send", Cli::tr("Send one request (hexadecimal bytes after the target, e.g. E2 00 00 00) in a command frame and "
                "print the decoded reply as the window's terminal pane does, column header on; exits with 1 when "
                "no reply comes within --timeout").toStdString());
    // Owned jointly with the closures below, as parsing and the run both happen after this
    // function returns.
    auto options = std::make_shared<SendOptions>();
    command->add_option("BYTES", options->bytes, Cli::tr("Request bytes in hexadecimal, command byte first").toStdString())->required();
    options->link.addTo(*command);
    // The bounds 0 and 1 make the three flags optional but exclusive. --no-header stays outside
    // the group because it combines with each of them.
    CLI::App *display =
        OptionChoice::addTo(*command, Cli::tr("Display").toStdString(), Cli::tr("give at most one of --hex, --dec and --text"), 0, 1);
    display->add_flag("--hex", options->hex, Cli::tr("Numbers in hexadecimal (where the column header does not choose)").toStdString());
    display->add_flag("--dec", options->dec, Cli::tr("Numbers in decimal (the default)").toStdString());
    display->add_flag("--text", options->text, Cli::tr("The reply as text instead of numbers").toStdString());
    command->add_flag("--no-header", options->noHeader,
                      Cli::tr("No column header or field decoding: the raw bytes only, in the base --hex/--dec give").toStdString());
    command->callback([&run, options] { run = [options] { return send(*options); }; });
}
