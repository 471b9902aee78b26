#include "cli/batch_devices.h"
#include "cli/commands.h"
#include "cli/config_document_file.h"
#include "cli/config_job.h"
#include "cli/exit_status.h"
#include "cli/interrupt_watch.h"
#include "cli/link_options.h"
#include "cli/program_file_options.h"
#include "cli/program_job.h"
#include "cli/progress_display.h"

#include <CLI/CLI.hpp>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The link options of every device of a batch, without --port/--tcp: the
// devices come from the list.
void AddDeviceLinkOptions(CLI::App &command, LinkOptions &link, BatchDevices &devices)
{
    link.addTo(command);
    command.remove_option(command.get_option("--port"));
    command.remove_option(command.get_option("--tcp"));
    devices.addTo(command);
}

// One LinkOptions per device, checked before anything is opened.
std::vector<LinkOptions> DeviceLinks(const LinkOptions &common, const BatchDevices &devices)
{
    std::vector<LinkOptions> links;
    for (const QString &device : devices.resolve()) {
        LinkOptions link = common;
        link.port = device.toStdString();
        link.tcp.clear();
        link.validate();
        links.push_back(link);
    }
    return links;
}

struct BatchProgramOptions {
    LinkOptions link;
    BatchDevices devices;
    ProgramFileOptions file;
};

// A batch where a device failed carries the failure's fields too, so a
// script can test "error" on every command's output alike; each device's
// own code is in its entry.
QJsonObject WithBatchError(QJsonObject report, int failed, int devices)
{
    if (failed > 0) {
        report[QStringLiteral("error")] = QStringLiteral("devices_failed");
        report[QStringLiteral("message")] = QStringLiteral("%1 of %2 devices failed").arg(failed).arg(devices);
    }
    return report;
}

QJsonObject DeviceReport(const ProgramJob &job)
{
    QJsonObject o = ProgressDisplay::ProgressEvent(job.device(), job.progress());
    o.remove(QStringLiteral("event"));
    o.remove(QStringLiteral("eta_ms"));
    o[QStringLiteral("result")] = ProgramJob::ResultName(job.result());
    o[QStringLiteral("message")] = job.message();
    if (const auto rates = job.rates())
        o[QStringLiteral("rates")] = RatesJson(*rates);
    if (job.result() != ProgramJob::Result::Succeeded)
        o[QStringLiteral("error")] = job.errorCode();
    return o;
}

void PrintTable(const std::vector<std::unique_ptr<ProgramJob>> &jobs)
{
    int deviceWidth = int(QStringLiteral("device").size());
    for (const auto &job : jobs)
        deviceWidth = std::max(deviceWidth, int(job->device().size()));
    const auto row = [&](const QString &device, const QString &result, const QString &records,
                         const QString &retries, const QString &time, const QString &message) {
        QString line = device.leftJustified(deviceWidth) + QStringLiteral("  ") + result.leftJustified(11)
            + QStringLiteral("  ") + records.rightJustified(9) + QStringLiteral("  ") + retries.rightJustified(7)
            + QStringLiteral("  ") + time.rightJustified(7);
        if (!message.isEmpty())
            line += QStringLiteral("  ") + message;
        return line + QLatin1Char('\n');
    };
    QString table = QLatin1Char('\n')
        + row(QStringLiteral("device"), QStringLiteral("result"), QStringLiteral("records"), QStringLiteral("retries"),
              QStringLiteral("time"), {});
    for (const auto &job : jobs) {
        const ProgramProgress p = job->progress();
        const bool ok = job->result() == ProgramJob::Result::Succeeded;
        table += row(job->device(), ProgramJob::ResultName(job->result()),
                     QStringLiteral("%1/%2").arg(p.recordsDone).arg(p.recordsTotal), QString::number(p.retries),
                     QString::asprintf("%.1f s", double(p.elapsedMs) / 1000), ok ? QString() : job->message());
    }
    WriteNow(stdout, table);
}

// Starts every job and runs the one event loop until each is over, so the
// devices work side by side; Ctrl+C interrupts them all. `finished` sees each
// job as it ends. True when interrupted.
template <typename Job>
bool RunSideBySide(const std::vector<std::unique_ptr<Job>> &jobs,
                   const std::function<void(const Job &)> &finished = {})
{
    QEventLoop loop;
    const auto allOver = [&jobs] {
        return std::all_of(jobs.begin(), jobs.end(), [](const auto &job) { return job->over(); });
    };
    for (const auto &job : jobs) {
        const Job *j = job.get();
        QObject::connect(j, &Job::finished, &loop, [&, j] {
            if (finished)
                finished(*j);
            if (allOver())
                loop.quit();
        });
    }
    bool interrupted = false;
    QObject::connect(&InterruptWatch::instance(), &InterruptWatch::interrupt, &loop, [&] {
        interrupted = true;
        for (const auto &job : jobs)
            job->interrupt();
    });
    for (const auto &job : jobs)
        job->start();
    if (!allOver())
        loop.exec();
    return interrupted;
}

int BatchProgram(BatchProgramOptions &o)
{
    const std::vector<LinkOptions> links = DeviceLinks(o.link, o.devices);
    const ProgramJob::Settings settings = o.file.prepare(o.link.timeoutMs);

    std::vector<std::unique_ptr<ProgramJob>> jobs;
    QList<ProgramJob *> shown;
    for (const LinkOptions &link : links) {
        jobs.push_back(std::make_unique<ProgramJob>(link, settings));
        shown << jobs.back().get();
    }
    ProgressDisplay display(ProgressDisplay::ModeFor(o.link.json), shown);
    if (!o.link.json)
        WriteNow(stdout, QStringLiteral("Programming %1 into radio %2 on %3 devices\n")
                             .arg(settings.file)
                             .arg(o.link.id)
                             .arg(jobs.size()));
    const bool interrupted = RunSideBySide<ProgramJob>(jobs, [&display](const ProgramJob &j) {
        // Without a live line, a device that gives up says so at once.
        if (display.mode() == ProgressDisplay::Mode::Lines && j.result() != ProgramJob::Result::Succeeded
            && j.result() != ProgramJob::Result::Interrupted)
            WriteNow(stdout, QStringLiteral("%1: %2: %3\n")
                                 .arg(j.device(), ProgramJob::ResultName(j.result()), j.message()));
    });
    display.close();

    const int failed = int(std::count_if(jobs.begin(), jobs.end(), [](const auto &job) {
        return job->result() != ProgramJob::Result::Succeeded;
    }));
    const int status = failed > 0 ? ExitFailed : ExitDone;
    if (o.link.json) {
        QJsonArray devices;
        for (const auto &job : jobs)
            devices.append(DeviceReport(*job));
        const QJsonObject report{{"event", "report"},
                                 {"command", "batch program"},
                                 {"file", settings.file},
                                 {"radio", o.link.id},
                                 {"interrupted", interrupted},
                                 {"devices", devices},
                                 {"succeeded", int(jobs.size()) - failed},
                                 {"failed", failed},
                                 {"exit_status", status}};
        WriteNow(stdout, QString::fromUtf8(QJsonDocument(WithBatchError(report, failed, int(jobs.size())))
                                               .toJson(QJsonDocument::Compact))
                             + QLatin1Char('\n'));
    } else {
        PrintTable(jobs);
        if (interrupted)
            WriteNow(stdout, QStringLiteral("Interrupted: every link is closed; a new run starts again from the "
                                            "first record.\n"));
        WriteNow(stdout, QStringLiteral("%1 of %2 devices programmed\n").arg(int(jobs.size()) - failed).arg(jobs.size()));
    }
    return status;
}

void AddBatchProgram(CLI::App &batch, CommandRun &run)
{
    auto *command = batch.add_subcommand(
        "program",
        "Program every listed device at once, each over its own link with its own programmer; a device that "
        "fails never stops the others. Ends with a table (device, result, records, retries, time). Exit 0 all "
        "programmed, 1 any failed or Ctrl+C stopped the batch, 2 bad usage or the file failed its checks.");
    auto o = std::make_shared<BatchProgramOptions>();
    o->file.addTo(*command);
    AddDeviceLinkOptions(*command, o->link, o->devices);
    command->callback([&run, o] { run = [o] { return BatchProgram(*o); }; });
}

struct BatchConfigOptions {
    LinkOptions link;
    BatchDevices devices;
    std::string file; // write-config only
    bool remote = false;
};

// Reads (or writes and reads back) every device at once; one report.
int BatchConfig(BatchConfigOptions &o, bool write)
{
    const std::vector<LinkOptions> links = DeviceLinks(o.link, o.devices);
    std::optional<ConfigDocument> toWrite;
    if (write)
        toWrite = LoadConfigDocument(QString::fromStdString(o.file));

    std::vector<std::unique_ptr<ConfigJob>> jobs;
    for (const LinkOptions &link : links)
        jobs.push_back(std::make_unique<ConfigJob>(link, toWrite, o.remote));
    const bool interrupted = RunSideBySide(jobs);

    const int failed = int(std::count_if(jobs.begin(), jobs.end(), [](const auto &job) {
        return job->result() != ConfigJob::Result::Succeeded;
    }));
    const int status = failed > 0 ? ExitFailed : ExitDone;
    if (o.link.json) {
        QJsonArray devices;
        for (const auto &job : jobs)
            devices.append(job->report());
        const QJsonObject report{{"command", write ? "batch write-config" : "batch read-config"},
                                 {"radio", o.link.id},
                                 {"interrupted", interrupted},
                                 {"devices", devices},
                                 {"succeeded", int(jobs.size()) - failed},
                                 {"failed", failed},
                                 {"exit_status", status}};
        WriteNow(stdout, QString::fromUtf8(QJsonDocument(WithBatchError(report, failed, int(jobs.size())))
                                               .toJson(QJsonDocument::Indented)));
        return status;
    }
    int deviceWidth = int(QStringLiteral("device").size());
    for (const auto &job : jobs)
        deviceWidth = std::max(deviceWidth, int(job->device().size()));
    QString text;
    for (const auto &job : jobs) {
        if (!write && job->configuration()) {
            text += QStringLiteral("== %1 ==\n").arg(job->device()) + ConfigDocumentLines(*job->configuration());
        } else if (write && !job->changes().isEmpty()) {
            text += QStringLiteral("== %1 ==\n").arg(job->device());
            for (const QString &change : job->changes())
                text += change + QLatin1Char('\n');
        }
    }
    text += QLatin1Char('\n') + QStringLiteral("device").leftJustified(deviceWidth)
        + QStringLiteral("  result          time\n");
    for (const auto &job : jobs) {
        QString line = job->device().leftJustified(deviceWidth) + QStringLiteral("  ")
            + ConfigJob::ResultName(job->result()).leftJustified(11)
            + QString::asprintf("%.1f s", double(job->elapsedMs()) / 1000).rightJustified(9);
        if (!job->message().isEmpty())
            line += QStringLiteral("  ") + job->message();
        text += line + QLatin1Char('\n');
    }
    if (interrupted)
        text += QStringLiteral("Interrupted: every link is closed.\n");
    text += QStringLiteral("%1 of %2 devices %3\n")
                .arg(int(jobs.size()) - failed)
                .arg(jobs.size())
                .arg(write ? QStringLiteral("written and verified") : QStringLiteral("read"));
    WriteNow(stdout, text);
    return status;
}

void AddBatchConfig(CLI::App &batch, CommandRun &run, bool write)
{
    auto *command = write
        ? batch.add_subcommand("write-config",
                               "Write a configuration file to every listed device at once, as write-config does "
                               "(read, change only the fields the file gives, write, read back). Exit 0 when every "
                               "device holds every field of the file, 1 when any does not or Ctrl+C stopped the "
                               "batch, 2 bad usage or a bad file (nothing sent).")
        : batch.add_subcommand("read-config",
                               "Read every listed device's configuration at once (LOCAL READ, or REMOTE READ with "
                               "--remote); with --json one report whose devices each carry a configuration file "
                               "(format 1). Exit 0 when every device answered, 1 otherwise.");
    auto o = std::make_shared<BatchConfigOptions>();
    if (write)
        command->add_option("FILE", o->file, "Configuration file (JSON, format 1)")->required();
    AddDeviceLinkOptions(*command, o->link, o->devices);
    command->add_flag("--remote", o->remote, "Read with REMOTE READ (212) instead of LOCAL READ (226)");
    command->callback([&run, o, write] { run = [o, write] { return BatchConfig(*o, write); }; });
}

} // namespace

void addBatchCommand(CLI::App &app, CommandRun &run)
{
    auto *batch = app.add_subcommand("batch", "Run one operation on many devices at once, from one process");
    batch->require_subcommand(1);
    AddBatchProgram(*batch, run);
    AddBatchConfig(*batch, run, false);
    AddBatchConfig(*batch, run, true);
}
