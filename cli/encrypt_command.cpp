#include "cli/commands.h"
#include "cli/exit_status.h"

#include <CLI/CLI.hpp>

#include <cstdio>

// Not built yet.
void addEncryptCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand("encrypt", "(not available yet)");
    command->callback([&run] {
        run = [] {
            std::fputs("vx204-cli: encrypt is not available yet\n", stderr);
            return int(ExitFailed);
        };
    });
}
