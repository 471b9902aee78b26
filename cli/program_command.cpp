#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/interrupt_watch.h"
#include "cli/link_options.h"
#include "cli/program_job.h"
#include "cli/program_file_options.h"
#include "cli/progress_display.h"

#include <CLI/CLI.hpp>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace {

struct ProgramCommandOptions {
    LinkOptions link;
    ProgramFileOptions file;
};

void ReportHuman(const ProgramJob &job, int radio)
{
    const ProgramProgress p = job.progress();
    const QString counts = QStringLiteral("%1 of %2 records, %3, %4")
                               .arg(p.recordsDone)
                               .arg(p.recordsTotal)
                               .arg(ProgressDisplay::Retries(p.retries), ProgressDisplay::Duration(p.elapsedMs));
    switch (job.result()) {
    case ProgramJob::Result::Succeeded:
        WriteNow(stdout, QStringLiteral("%1 (%2)\n").arg(job.message(), counts));
        if (const auto rates = job.rates()) {
            WriteNow(stdout, QStringLiteral("  file: %1 bytes in %2 s, %3\n")
                                 .arg(rates->fileBytes)
                                 .arg(rates->seconds, 0, 'f', 2)
                                 .arg(ProgressDisplay::BitRate(rates->fileBitsPerSecond())));
            WriteNow(stdout, QStringLiteral("  link: %1 bytes in %2 s, %3\n")
                                 .arg(rates->linkBytes)
                                 .arg(rates->seconds, 0, 'f', 2)
                                 .arg(ProgressDisplay::BitRate(rates->linkBitsPerSecond())));
            if (rates->ackMode != AckMode::Unnamed)
                WriteNow(stdout, QStringLiteral("  acknowledgement: %1\n").arg(AckModeName(rates->ackMode)));
        }
        return;
    case ProgramJob::Result::Interrupted:
        WriteNow(stdout, QStringLiteral("Interrupted after %1 of %2 records (%3, %4) to radio %5 over %6; "
                                        "the link is closed. A new run starts again from the first record.\n")
                             .arg(p.recordsDone)
                             .arg(p.recordsTotal)
                             .arg(ProgressDisplay::Retries(p.retries), ProgressDisplay::Duration(p.elapsedMs))
                             .arg(radio)
                             .arg(job.device()));
        return;
    case ProgramJob::Result::LinkError:
        WriteNow(stderr, QStringLiteral("vx204-cli: %1: %2\n").arg(job.device(), job.message()));
        return;
    default:
        WriteNow(stderr, QStringLiteral("vx204-cli: %1: %2 (%3)\n").arg(job.device(), job.message(), counts));
        return;
    }
}

int Program(ProgramCommandOptions &o)
{
    o.link.validate();
    const ProgramJob::Settings settings = o.file.prepare(o.link.timeoutMs);

    ProgramJob job(o.link, settings);
    ProgressDisplay display(ProgressDisplay::ModeFor(o.link.json), {&job});
    QEventLoop loop;
    QObject::connect(&job, &ProgramJob::finished, &loop, &QEventLoop::quit);
    QObject::connect(&InterruptWatch::instance(), &InterruptWatch::interrupt, &job, &ProgramJob::interrupt);
    if (!o.link.json)
        WriteNow(stdout, QStringLiteral("Programming %1 into radio %2 over %3\n")
                             .arg(settings.file)
                             .arg(o.link.id)
                             .arg(job.device()));
    job.start();
    if (!job.over())
        loop.exec();
    display.close();

    const int status = JobExitStatus(job.result());
    if (o.link.json) {
        QJsonObject result = ProgressDisplay::ProgressEvent(job.device(), job.progress());
        result[QStringLiteral("event")] = QStringLiteral("result");
        result[QStringLiteral("result")] = ProgramJob::ResultName(job.result());
        result[QStringLiteral("message")] = job.message();
        if (const auto rates = job.rates())
            result[QStringLiteral("rates")] = RatesJson(*rates);
        if (status != ExitDone)
            result[QStringLiteral("error")] = job.errorCode();
        result[QStringLiteral("exit_status")] = status;
        WriteNow(stdout, QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    } else {
        ReportHuman(job, o.link.id);
    }
    return status;
}

} // namespace

void addProgramCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "program",
        "Program a radio's flash from a plain Intel HEX build or an encrypted firmware file, record by record, "
        "with the window's programmer (same frames, retries and acknowledgement checks). --timeout is the "
        "acknowledgement time-out. Exit 0 programmed, 1 the programmer gave up or Ctrl+C stopped the run, "
        "2 the file failed its checks (nothing sent), 3 the link could not be opened or broke.");
    auto o = std::make_shared<ProgramCommandOptions>();
    o->file.addTo(*command);
    o->link.addTo(*command);
    command->callback([&run, o] { run = [o] { return Program(*o); }; });
}
