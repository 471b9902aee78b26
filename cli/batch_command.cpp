/*
 * Adds the batch command with its program, read-config and write-config operations. Parsing only
 * stores the chosen operation in the caller's run object. When it runs, the device list becomes
 * one checked LinkOptions per device, each of these gets its own job, and runJobs drives the jobs
 * together. The results then go out as one JSON report or as text with a table, and a single
 * failed device makes the exit status a failure.
 */
#include "cli/batch_devices.h"
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/config_document_file.h"
#include "cli/config_job.h"
#include "cli/exit_status.h"
#include "cli/job_run.h"
#include "cli/link_options.h"
#include "cli/option_checks.h"
#include "cli/program_file_options.h"
#include "cli/program_job.h"
#include "cli/progress_display.h"
#include "cli/text_table.h"

#include <CLI/CLI.hpp>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The options of every device of a batch: the link options without
// --port/--tcp (the devices come from the list), and the list.
void addDeviceListOptions(CLI::App &command, LinkOptions &link, BatchDevices &devices)
{
    devices.addTo(command);
    link.addDeviceOptionsTo(command);
}

// One LinkOptions per device, checked before anything is opened.
std::vector<LinkOptions> deviceLinks(const LinkOptions &common, const BatchDevices &devices)
{
    std::vector<LinkOptions> links;
    // resolve() throws on an empty list or a repeated device, so the result holds at least one
    // link and no device twice.
    for (const QString &device : devices.resolve()) {
        // Each device starts from a copy of the common options; only the endpoint differs. The TCP
        // address is cleared because a batch names serial devices.
        LinkOptions link = common;
        link.port = device.toStdString();
        link.tcp.clear();
        link.validate();
        links.push_back(link);
    }
    return links;
}

// Gives runJobs plain base-class pointers. The vector keeps ownership, so it must outlive the run.
template <typename Job>
QList<DeviceJob *> jobPointers(const std::vector<std::unique_ptr<Job>> &jobs)
{
    QList<DeviceJob *> pointers;
    for (const auto &job : jobs)
        pointers << job.get();
    return pointers;
}

// Counts everything but Succeeded, so an interrupted job is a failure too. With two jobs done, one
// refused and one interrupted the count is 2.
template <typename Job>
int failedCount(const std::vector<std::unique_ptr<Job>> &jobs)
{
    return int(std::count_if(jobs.begin(), jobs.end(),
                             [](const auto &job) { return job->result() != JobResult::Succeeded; }));
}

// What every device's entry of a batch report holds; each operation adds
// its own fields.
QJsonObject deviceReport(const DeviceJob &job)
{
    QJsonObject o{{"device", job.device()},
                  {"result", jobResultName(job.result())},
                  {"message", job.message()},
                  {"elapsed_ms", job.elapsedMs()}};
    // The error key is present only for a failed device, so a script can test for the key itself.
    if (job.result() != JobResult::Succeeded)
        o[QStringLiteral("error")] = job.errorCode();
    return o;
}

// The one report of every batch operation, a JSON line (after the progress
// events of `batch program`):
//   {"event": "report", "command", "radio", "interrupted", "devices": [...],
//    "succeeded", "failed", "exit_status"} and the operation's own fields.
// A batch where a device failed carries the failure's fields too, so a
// script can test "error" on every command's output alike; each device's
// own code is in its entry.
int printBatchReport(const QString &command, const LinkOptions &link, bool interrupted, const QJsonArray &devices,
                     int failed, QJsonObject report = {})
{
    // The interruption does not set the status by itself. It counts through the jobs it kept from
    // succeeding, so a batch whose jobs had all succeeded still ends with ExitDone.
    const int status = failed > 0 ? ExitFailed : ExitDone;
    // The common fields are set after the operation's own, so they win if a name is used twice.
    // For 5 devices with 2 failures, succeeded is 3 and failed is 2.
    report[QStringLiteral("event")] = QStringLiteral("report");
    report[QStringLiteral("command")] = command;
    report[QStringLiteral("radio")] = link.id;
    report[QStringLiteral("interrupted")] = interrupted;
    report[QStringLiteral("devices")] = devices;
    report[QStringLiteral("succeeded")] = int(devices.size()) - failed;
    report[QStringLiteral("failed")] = failed;
    report[QStringLiteral("exit_status")] = status;
    if (failed > 0) {
        report[QStringLiteral("error")] = QStringLiteral("devices_failed");
        report[QStringLiteral("message")] = Cli::tr("%1 of %2 devices failed").arg(failed).arg(devices.size());
    }
    printJsonLine(report);
    return status;
}

// One decimal is enough for the tables: 12340 ms becomes "12.3 s".
QString seconds(qint64 ms)
{
    return QString::asprintf("%.1f s", double(ms) / 1000);
}

struct BatchProgramOptions {
    LinkOptions link;
    BatchDevices devices;
    ProgramFileOptions file;
};

// Builds the entry from the same fields as a progress event, so both use the same names. The event
// name and the remaining time go, since the entry sits inside a finished report.
QJsonObject programDeviceReport(const ProgramJob &job)
{
    QJsonObject o = ProgressDisplay::progressEvent(job.device(), job.progress());
    o.remove(QStringLiteral("event"));
    o.remove(QStringLiteral("eta_ms"));
    const QJsonObject common = deviceReport(job);
    // A key present in both objects takes the value from deviceReport, which describes the job's
    // final result.
    for (auto it = common.begin(); it != common.end(); ++it)
        o[it.key()] = it.value();
    // Rates are left out entirely when the job has none to give.
    if (const auto rates = job.rates())
        o[QStringLiteral("rates")] = ratesJson(*rates);
    return o;
}

// The header has five cells, but a row carries a sixth for the failure message, which is empty for
// a device that succeeded.
QString programTable(const std::vector<std::unique_ptr<ProgramJob>> &jobs)
{
    using Align = TextTable::Align;
    TextTable table({{Align::Left, 0}, {Align::Left, 11}, {Align::Right, 9}, {Align::Right, 7}, {Align::Right, 7}});
    table.addRow({Cli::tr("device"), Cli::tr("result"), Cli::tr("records"),
                  Cli::tr("retries"), Cli::tr("time")});
    for (const auto &job : jobs) {
        const ProgramProgress p = job->progress();
        const bool ok = job->result() == JobResult::Succeeded;
        table.addRow({job->device(), jobResultName(job->result()),
                      QStringLiteral("%1/%2").arg(p.recordsDone).arg(p.recordsTotal), QString::number(p.retries),
                      seconds(p.elapsedMs), ok ? QString() : job->message()});
    }
    return QLatin1Char('\n') + table.text();
}

// The device list and the firmware file are both checked before the first job is built, so a usage
// error ends the command with no device touched. All jobs share the one prepared set of settings.
int batchProgram(BatchProgramOptions &o)
{
    const std::vector<LinkOptions> links = deviceLinks(o.link, o.devices);
    const ProgramJob::Settings settings = o.file.prepare(o.link.timeoutMs);

    std::vector<std::unique_ptr<ProgramJob>> jobs;
    // The display keeps plain pointers to the jobs. They stay valid while the vector grows because
    // each job is held by its own unique_ptr, and jobs is declared before the display so that it
    // is destroyed after it.
    QList<ProgramJob *> shown;
    for (const LinkOptions &link : links) {
        jobs.push_back(std::make_unique<ProgramJob>(link, settings));
        shown << jobs.back().get();
    }
    ProgressDisplay display(ProgressDisplay::modeFor(o.link.json), shown);
    // With JSON this heading is left out, so that standard output carries only JSON lines.
    if (!o.link.json)
        printOut(Cli::tr("Programming %1 into radio %2 on %3 devices\n")
                     .arg(settings.file)
                     .arg(o.link.id)
                     .arg(jobs.size()));
    // Interrupted jobs are not announced one by one here; the text after the table says it once
    // for all.
    const bool interrupted = runJobs(jobPointers(jobs), [&display](const DeviceJob &j) {
        // Without a live line, a device that gives up says so at once.
        if (display.mode() == ProgressDisplay::Mode::Lines && j.result() != JobResult::Succeeded
            && j.result() != JobResult::Interrupted)
            printOut(QStringLiteral("%1: %2: %3\n").arg(j.device(), jobResultName(j.result()), j.message()));
    });
    // The display is closed first so that its output cannot mix with the report or table below.
    display.close();

    const int failed = failedCount(jobs);
    if (o.link.json) {
        QJsonArray devices;
        for (const auto &job : jobs)
            devices.append(programDeviceReport(*job));
        return printBatchReport(QStringLiteral("batch program"), o.link, interrupted, devices, failed,
                                {{"file", settings.file}});
    }
    QString text = programTable(jobs);
    if (interrupted)
        text += Cli::tr("Interrupted: every link is closed; a new run starts again from the first record.\n");
    text += Cli::tr("%1 of %2 devices programmed\n").arg(int(jobs.size()) - failed).arg(jobs.size());
    printOut(text);
    return failed > 0 ? ExitFailed : ExitDone;
}

void addBatchProgram(CLI::App &batch, CommandRun &run)
{
    auto *command = batch.add_subcommand(
        "program",
        Cli::tr("Program every listed device at once, each over its own link with its own programmer; a device that "
        "fails never stops the others. Ends with a table (device, result, records, retries, time). Exit 0 all "
        "programmed, 1 any failed or Ctrl+C stopped the batch, 2 bad usage or the file failed its checks.").toStdString());
    // The parser writes into these options after this function has returned, and the stored
    // operation reads them later still. Both lambdas therefore share ownership. run itself is held
    // by reference and must outlive the parsing.
    auto o = std::make_shared<BatchProgramOptions>();
    o->file.addTo(*command);
    addDeviceListOptions(*command, o->link, o->devices);
    command->callback([&run, o] { run = [o] { return batchProgram(*o); }; });
}

// Serves both configuration commands; file stays empty for read-config, which has no FILE
// argument.
struct BatchConfigOptions {
    LinkOptions link;
    BatchDevices devices;
    std::string file; // write-config only
    bool remote = false;
};

QString configTable(const std::vector<std::unique_ptr<ConfigJob>> &jobs)
{
    using Align = TextTable::Align;
    TextTable table({{Align::Left, 0}, {Align::Left, 11}, {Align::Right, 7}});
    table.addRow({Cli::tr("device"), Cli::tr("result"), Cli::tr("time")});
    for (const auto &job : jobs)
        table.addRow({job->device(), jobResultName(job->result()), seconds(job->elapsedMs()), job->message()});
    return table.text();
}

// Reads (or writes and reads back) every device at once; one report.
int batchConfig(BatchConfigOptions &o, bool write)
{
    const std::vector<LinkOptions> links = deviceLinks(o.link, o.devices);
    // An empty optional tells the job to read only. For a write the file is loaded once, before
    // any job exists, so every device gets the same content.
    std::optional<ConfigDocument> toWrite;
    if (write)
        toWrite = LoadConfigDocument(QString::fromStdString(o.file));

    std::vector<std::unique_ptr<ConfigJob>> jobs;
    for (const LinkOptions &link : links)
        jobs.push_back(std::make_unique<ConfigJob>(link, toWrite, o.remote));
    // No callback is given, so unlike programming, a failed device is first named in the final
    // output.
    const bool interrupted = runJobs(jobPointers(jobs));

    const int failed = failedCount(jobs);
    if (o.link.json) {
        QJsonArray devices;
        for (const auto &job : jobs) {
            QJsonObject entry = deviceReport(*job);
            const QJsonObject own = job->reportFields();
            // The job's own fields are added last and replace a common field of the same name.
            for (auto it = own.begin(); it != own.end(); ++it)
                entry[it.key()] = it.value();
            devices.append(entry);
        }
        return printBatchReport(write ? QStringLiteral("batch write-config") : QStringLiteral("batch read-config"),
                                o.link, interrupted, devices, failed);
    }
    QString text;
    for (const auto &job : jobs) {
        // Only devices with something to show get a section: a read that yielded a configuration,
        // or a write that changed a field. The others still appear in the table.
        if (!write && job->configuration()) {
            text += QStringLiteral("== %1 ==\n").arg(job->device()) + ConfigDocumentLines(*job->configuration());
        } else if (write && !job->changes().isEmpty()) {
            text += QStringLiteral("== %1 ==\n").arg(job->device());
            for (const QString &change : job->changes())
                text += change + QLatin1Char('\n');
        }
    }
    text += QLatin1Char('\n') + configTable(jobs);
    if (interrupted)
        text += Cli::tr("Interrupted: every link is closed.\n");
    text += (write ? Cli::tr("%1 of %2 devices written and verified\n") : Cli::tr("%1 of %2 devices read\n"))
                .arg(int(jobs.size()) - failed)
                .arg(jobs.size());
    printOut(text);
    return failed > 0 ? ExitFailed : ExitDone;
}

// Registers either command from the same options, and write is copied into the stored operation so
// batchConfig knows which one was chosen.
void addBatchConfig(CLI::App &batch, CommandRun &run, bool write)
{
    auto *command = write
        ? batch.add_subcommand("write-config",
                               Cli::tr("Write a configuration file to every listed device at once, as write-config does "
                               "(read, change only the fields the file gives, write, read back). Exit 0 when every "
                               "device holds every field of the file, 1 when any does not or Ctrl+C stopped the "
                               "batch, 2 bad usage or a bad file (nothing sent).").toStdString())
        : batch.add_subcommand("read-config",
                               Cli::tr("Read every listed device's configuration at once (LOCAL READ, or REMOTE READ with "
                               "--remote); with --json one report whose devices each carry a configuration file "
                               "(format 1). Exit 0 when every device answered, 1 otherwise.").toStdString());
    auto o = std::make_shared<BatchConfigOptions>();
    if (write)
        command->add_option("FILE", o->file, Cli::tr("Configuration file (JSON, format 1)").toStdString())
            ->required()
            ->check(boundedFileCheck(FileKind::Configuration));
    addDeviceListOptions(*command, o->link, o->devices);
    command->add_flag("--remote", o->remote, Cli::tr("Read with REMOTE READ (212) instead of LOCAL READ (226)").toStdString());
    command->callback([&run, o, write] { run = [o, write] { return batchConfig(*o, write); }; });
}

} // namespace

void addBatchCommand(CLI::App &app, CommandRun &run)
{
    auto *batch = app.add_subcommand("batch", Cli::tr("Run one operation on many devices at once, from one process").toStdString());
    // Exactly one operation must be named; "batch" alone is a usage error.
    batch->require_subcommand(1);
    addBatchProgram(*batch, run);
    addBatchConfig(*batch, run, false);
    addBatchConfig(*batch, run, true);
}
