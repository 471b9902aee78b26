/*
 * Compares a configuration file with what a radio holds and prints the differences as a table or
 * as JSON. Parsing the command line only fills the options and stores the call; diff() runs later,
 * when main() calls it. It checks the file and the options, reads the radio with a ConfigJob that
 * has nothing to write, and sorts the compared fields into equal, different and not reported.
 */
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/config_document_file.h"
#include "cli/config_job.h"
#include "cli/exit_status.h"
#include "cli/job_run.h"
#include "cli/option_checks.h"
#include "cli/text_table.h"

#include <CLI/CLI.hpp>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace {
using Comparison = ConfigDocument::Comparison;

struct DiffOptions {
    LinkOptions link;
    std::string file;
    bool remote = false;
};

QJsonValue valueOrNull(const ConfigDocument &document, ConfigDocument::Field field)
{
    // A field the radio's document lacks becomes JSON null, so a script can tell it from an empty
    // value.
    return document.has(field) ? document.value(field) : QJsonValue();
}

int diff(DiffOptions &options)
{
    // Loaded first, so a bad file throws before any link is opened.
    const ConfigDocument file = LoadConfigDocument(QString::fromStdString(options.file));
    options.link.validate();
    ConfigJob job(options.link, std::nullopt, options.remote);
    runJobs({&job});
    if (job.result() != ConfigJob::Result::Succeeded)
        return job.reportFailure();
    // A read-only job succeeds only after storing both its document and its reply, so both can be
    // dereferenced from here on.
    const ConfigDocument radio = *job.configuration();
    const QList<Comparison> rows = file.compare(*job.lastRead());
    TextTable differences;
    differences.addRow({Cli::tr("field"), Cli::tr("file"), Cli::tr("radio")});
    QJsonArray differencesJson;
    QStringList notReported;
    int compared = 0;
    for (const Comparison &row : rows) {
        const QString key = ConfigDocument::key(row.field);
        // Unreported fields count neither as compared nor as different. Of 10 rows with 2
        // unreported and 1 different, the report says 1 of 8 fields differ.
        if (row.outcome == Comparison::NotReported) {
            notReported << key;
            continue;
        }
        ++compared;
        if (row.outcome != Comparison::Different)
            continue;
        differences.addRow({key, row.fileText, row.radioText.isEmpty() ? QStringLiteral("-") : row.radioText});
        differencesJson.append(QJsonObject{{QStringLiteral("field"), key},
                                           {QStringLiteral("file"), file.value(row.field)},
                                           {QStringLiteral("radio"), valueOrNull(radio, row.field)}});
    }
    // Judged by the JSON list, which is filled in both output modes; the table always has its
    // heading row and so is never empty.
    const bool equal = differencesJson.isEmpty();
    if (options.link.json) {
        QJsonObject report{{QStringLiteral("equal"), equal},
                           {QStringLiteral("compared"), compared},
                           {QStringLiteral("differences"), differencesJson},
                           {QStringLiteral("not_reported"), QJsonArray::fromStringList(notReported)}};
        // These three keys are present only when something differs, so a script can test for
        // "error".
        if (!equal) {
            report[QStringLiteral("error")] = QStringLiteral("differences");
            report[QStringLiteral("message")] =
                Cli::tr("%1 of %2 fields differ").arg(differencesJson.size()).arg(compared);
            report[QStringLiteral("exit_status")] = int(ExitFailed);
        }
        printJsonDocument(report);
    } else {
        QString text = equal ? Cli::tr("Equal: the radio holds the %1 field(s) of the file.\n").arg(compared)
                             : differences.text();
        for (const QString &key : notReported)
            text += Cli::tr("%1: not compared, the radio does not report it\n").arg(key);
        printOut(text);
    }
    // A difference gives the failure status even though the read itself went well.
    return int(equal ? ExitDone : ExitFailed);
}
} // namespace

void addDiffCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "diff", Cli::tr("Compare a configuration file (from read-config --json) with the radio, field by field; prints the "
                "fields that differ (field, file, radio) and exits with 1 when any does").toStdString());
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned. The shared pointer held by the callback keeps them alive until then.
    auto options = std::make_shared<DiffOptions>();
    command->add_option("FILE", options->file, Cli::tr("Configuration file (JSON, format 1)").toStdString())
        ->required()
        ->check(boundedFileCheck(FileKind::Configuration));
    options->link.addTo(*command);
    command->add_flag("--remote", options->remote, Cli::tr("Read with REMOTE READ (212) instead of LOCAL READ (226)").toStdString());
    // The callback runs during parsing, so it only stores the work. It holds run by reference, so
    // the caller's variable must outlive the parse, while the stored call takes its own share of
    // the options.
    command->callback([&run, options] { run = [options] { return diff(*options); }; });
}
