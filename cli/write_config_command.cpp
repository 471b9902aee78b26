/*
 * Adds the write-config subcommand and turns the outcome of its job into text or one JSON object,
 * plus an exit status. Parsing the command line only stores a closure in `run`; the work starts
 * when that closure is called. writeConfig() then loads the file, validates the link options,
 * passes one ConfigJob to runJobs() and tells three outcomes apart: nothing had to be written, no
 * read-back came, or a read-back came and its comparison decides the status.
 */
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/config_document_file.h"
#include "cli/config_job.h"
#include "cli/exit_status.h"
#include "cli/job_run.h"
#include "cli/option_checks.h"

#include <CLI/CLI.hpp>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace {
using Field = ConfigDocument::Field;

struct WriteConfigOptions {
    LinkOptions link;
    std::string file;
    bool remote = false;
};

int writeConfig(WriteConfigOptions &options)
{
    const QString path = QString::fromStdString(options.file);
    const ConfigDocument file = LoadConfigDocument(path);
    options.link.validate();
    ConfigJob job(options.link, file, options.remote);
    runJobs({&job});
    const int target = options.link.id;
    // Success without a write means the radio already matched, so there is no read-back to look at
    // and this case must be settled before the readBack() test below.
    if (job.result() == ConfigJob::Result::Succeeded && !job.written()) {
        if (options.link.json)
            printJsonDocument({{QStringLiteral("written"), false}, {QStringLiteral("changed"), QJsonArray()},
                       {QStringLiteral("verified"), true}});
        else
            printOut(Cli::tr("Nothing to change: radio %1 already holds every field of the file.\n").arg(target));
        return int(ExitDone);
    }
    // What was written is told whenever the read-back came, held or not.
    if (!job.readBack())
        return job.reportFailure();
    // This one value decides "verified", the closing line of the text and the exit status, so the
    // three agree.
    const bool held = job.notHeld().isEmpty();
    if (options.link.json) {
        const ConfigDocument radioBefore = *job.configurationBefore();
        QJsonArray changed;
        // "from" is what the radio held before the write and "to" is what the file asks for, not
        // what was read back; a field that did not take shows up in "not_held".
        for (Field f : job.changedFields())
            changed.append(QJsonObject{{QStringLiteral("field"), ConfigDocument::key(f)},
                                       {QStringLiteral("from"), radioBefore.value(f)},
                                       {QStringLiteral("to"), file.value(f)}});
        QJsonObject report{{QStringLiteral("written"), true},
                           {QStringLiteral("changed"), changed},
                           {QStringLiteral("verified"), held},
                           {QStringLiteral("not_held"), QJsonArray::fromStringList(job.notHeld())},
                           {QStringLiteral("not_reported"), QJsonArray::fromStringList(job.notReported())}};
        // One object on stdout, the failure's fields in it.
        if (!held) {
            report[QStringLiteral("error")] = job.errorCode();
            report[QStringLiteral("message")] = job.message();
            report[QStringLiteral("exit_status")] = job.exitStatus();
        }
        printJsonDocument(report);
        // The failure's fields are already in the object, so the status is returned directly
        // instead of through reportFailure() as in the text form.
        return held ? int(ExitDone) : job.exitStatus();
    } else {
        QString text;
        for (const QString &change : job.changes())
            text += change + QLatin1Char('\n');
        // A field the radio does not report cannot be confirmed: one the file can write is told as
        // sent, any other as not compared. Neither counts against `held`.
        for (const QString &key : job.notReported()) {
            const Field field = *ConfigDocument::fieldOfKey(key);
            text += file.canWrite(field)
                ? Cli::tr("%1: %2 sent; the radio does not report it\n").arg(key, file.text(field))
                : Cli::tr("%1: not compared; the radio does not report it now\n").arg(key);
        }
        if (held)
            text += Cli::tr("Written to radio %1 and read back: every field of the file holds.\n").arg(target);
        printOut(text);
    }
    return held ? int(ExitDone) : job.reportFailure();
}
} // namespace

void addWriteConfigCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "write-config",
        Cli::tr("Write a configuration file (from read-config --json; fields may be left out) to the radio: reads the "
        "radio, changes only the fields the file gives, writes, reads back; exits with 0 only when the read-back "
        "holds every field of the file. Fields the write cannot set must equal the radio's.").toStdString());
    // The parser fills these options after this function has returned, so they live on the heap;
    // the callback and the closure it stores in `run` each hold a share. `run` itself is captured
    // by reference and must outlive the parsing.
    auto options = std::make_shared<WriteConfigOptions>();
    command->add_option("FILE", options->file, Cli::tr("Configuration file (JSON, format 1)").toStdString())
        ->required()
        ->check(boundedFileCheck(FileKind::Configuration));
    options->link.addTo(*command);
    command->add_flag("--remote", options->remote,
                      Cli::tr("Read (before and after) with REMOTE READ (212) instead of LOCAL READ (226)").toStdString());
    command->callback([&run, options] { run = [options] { return writeConfig(*options); }; });
}
