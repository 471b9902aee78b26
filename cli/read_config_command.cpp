#include "cli/commands.h"
#include "cli/exit_status.h"

#include <CLI/CLI.hpp>

#include <cstdio>

// Not built yet.
void addReadConfigCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand("read-config", "(not available yet)");
    command->callback([&run] {
        run = [] {
            std::fputs("vx204-cli: read-config is not available yet\n", stderr);
            return int(ExitFailed);
        };
    });
}
