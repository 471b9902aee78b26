#include "cli/commands.h"
#include "cli/exit_status.h"

#include <CLI/CLI.hpp>

#include <cstdio>

// Not built yet.
void addDiscoverCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand("discover", "(not available yet)");
    command->callback([&run] {
        run = [] {
            std::fputs("vx204-cli: discover is not available yet\n", stderr);
            return int(ExitFailed);
        };
    });
}
