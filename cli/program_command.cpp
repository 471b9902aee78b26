/*
 * Runs one programming job from the command line and reports how it ended. Parsing only fills the
 * options and stores a closure in `run`; the work starts when that closure is called. It then
 * checks the options and the file, runs the job with a progress display attached, closes the
 * display and reports the result as text or as one JSON object. The exit status comes from the
 * job's result in both forms.
 */
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/job_run.h"
#include "cli/link_options.h"
#include "cli/program_file_options.h"
#include "cli/program_job.h"
#include "cli/progress_display.h"
#include "session/programming_pane_text.h"

#include <CLI/CLI.hpp>

#include <QJsonObject>

#include <memory>

namespace {

struct ProgramCommandOptions {
    LinkOptions link;
    ProgramFileOptions file;
};

// Success and interruption are told through printOut, failures through printErr. LinkError leaves
// the record counts out; LinkLost falls to the default case and keeps them.
void printOutcome(const ProgramJob &job, int radio)
{
    const ProgramProgress p = job.progress();
    const QString counts = Cli::tr("%1 of %2 records, %3, %4")
                               .arg(p.recordsDone)
                               .arg(p.recordsTotal)
                               .arg(ProgressDisplay::retries(p.retries), ProgressDisplay::duration(p.elapsedMs));
    switch (job.result()) {
    case ProgramJob::Result::Succeeded:
        printOut(QStringLiteral("%1 (%2)\n").arg(job.message(), counts));
        // Rates are optional, so a successful run without them prints just its first line.
        if (const auto rates = job.rates()) {
            printOut(Cli::tr("  file: %1 bytes in %2 s, %3\n")
                                 .arg(rates->fileBytes)
                                 .arg(rates->seconds, 0, 'f', 2)
                                 .arg(ProgressDisplay::bitRate(rates->fileBitsPerSecond())));
            printOut(Cli::tr("  link: %1 bytes in %2 s, %3\n")
                                 .arg(rates->linkBytes)
                                 .arg(rates->seconds, 0, 'f', 2)
                                 .arg(ProgressDisplay::bitRate(rates->linkBitsPerSecond())));
            if (rates->ackMode != AckMode::Unnamed)
                printOut(Cli::tr("  acknowledgement: %1\n").arg(ProgrammingPaneText::ackModeText(rates->ackMode)));
        }
        return;
    case ProgramJob::Result::Interrupted:
        printOut(Cli::tr("Interrupted after %1 of %2 records (%3, %4) to radio %5 over %6; "
                                        "the link is closed. A new run starts again from the first record.\n")
                             .arg(p.recordsDone)
                             .arg(p.recordsTotal)
                             .arg(ProgressDisplay::retries(p.retries), ProgressDisplay::duration(p.elapsedMs))
                             .arg(radio)
                             .arg(job.device()));
        return;
    case ProgramJob::Result::LinkError:
        printErr(QStringLiteral("vx204-cli: %1: %2\n").arg(job.device(), job.message()));
        return;
    default:
        printErr(QStringLiteral("vx204-cli: %1: %2 (%3)\n").arg(job.device(), job.message(), counts));
        return;
    }
}

// Returns the exit status. A UsageError from prepare() leaves here before a job exists, so a file
// that fails its checks never gets as far as the link.
int program(ProgramCommandOptions &o)
{
    o.link.validate();
    const ProgramJob::Settings settings = o.file.prepare(o.link.timeoutMs);

    ProgramJob job(o.link, settings);
    // Made before runJobs() so that it is connected when the first progress signal comes. It draws
    // nothing by itself, which lets the "Programming" line go out first.
    ProgressDisplay display(ProgressDisplay::modeFor(o.link.json), {&job});
    if (!o.link.json)
        printOut(Cli::tr("Programming %1 into radio %2 over %3\n")
                     .arg(settings.file)
                     .arg(o.link.id)
                     .arg(job.device()));
    runJobs({&job});
    // Must come before any result is printed: on a terminal it draws the final state and ends the
    // row with a newline, so the outcome starts on a line of its own.
    display.close();

    const int status = jobExitStatus(job.result());
    if (o.link.json) {
        // The last progress event is reused as the base of the result: "event" is overwritten,
        // while the device, percentage, counts and times stay as they were at the end.
        QJsonObject result = ProgressDisplay::progressEvent(job.device(), job.progress());
        result[QStringLiteral("event")] = QStringLiteral("result");
        result[QStringLiteral("result")] = jobResultName(job.result());
        result[QStringLiteral("message")] = job.message();
        if (const auto rates = job.rates())
            result[QStringLiteral("rates")] = ratesJson(*rates);
        if (status != ExitDone)
            result[QStringLiteral("error")] = job.errorCode();
        result[QStringLiteral("exit_status")] = status;
        printJsonLine(result);
    } else {
        printOutcome(job, o.link.id);
    }
    return status;
}

} // namespace

void addProgramCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "program",
        Cli::tr("Program a radio's flash from a plain Intel HEX build or an encrypted firmware file, record by record, "
        "with the window's programmer (same frames, retries and acknowledgement checks). --timeout is the "
        "acknowledgement time-out. Exit 0 programmed, 1 the programmer gave up or Ctrl+C stopped the run, "
        "2 the file failed its checks (nothing sent), 3 the link could not be opened or broke.").toStdString());
    // Shared because CLI11 writes into these fields during the parse and the stored closure reads
    // them after this function has returned.
    auto o = std::make_shared<ProgramCommandOptions>();
    o->file.addTo(*command);
    o->link.addTo(*command);
    // `run` is captured by reference and must outlive the parse; the options are kept alive by the
    // copies of the pointer.
    command->callback([&run, o] { run = [o] { return program(*o); }; });
}
