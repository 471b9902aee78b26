/*
 * Defines the read-config subcommand, from its options to its printed result. Parsing fills a
 * shared options object and stores a closure in `run`; when that is called, a ConfigJob reads the
 * radio and its document is printed as lines or JSON.
 */
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/config_document_file.h"
#include "cli/config_job.h"
#include "cli/exit_status.h"
#include "cli/job_run.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {
struct ReadConfigOptions {
    LinkOptions link;
    bool remote = false;
};

// Bad options throw from validate() before the job is created. A job that did not succeed supplies
// the exit status itself.
int readConfig(ReadConfigOptions &options)
{
    options.link.validate();
    ConfigJob job(options.link, std::nullopt, options.remote);
    runJobs({&job});
    if (job.result() != ConfigJob::Result::Succeeded)
        return job.reportFailure();
    // Dereferenced only after success, when the job holds a configuration.
    const ConfigDocument &document = *job.configuration();
    printOut(options.link.json ? QString::fromUtf8(document.toJsonText()) : ConfigDocumentLines(document));
    return int(ExitDone);
}
} // namespace

void addReadConfigCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "read-config", Cli::tr("Read the radio's configuration (LOCAL READ, or REMOTE READ with --remote) and print it as "
                       "\"field: value\" lines, or with --json as a configuration file (format 1)").toStdString());
    // Shared because parsing writes into it after this function has returned; the copies of the
    // pointer in both closures keep it alive until the command runs.
    auto options = std::make_shared<ReadConfigOptions>();
    options->link.addTo(*command);
    command->add_flag("--remote", options->remote, Cli::tr("Read with REMOTE READ (212) instead of LOCAL READ (226)").toStdString());
    command->callback([&run, options] { run = [options] { return readConfig(*options); }; });
}
