#pragma once

#include <functional>

namespace CLI {
class App;
}

// Each subcommand adds itself to the command line and sets `run` to what it
// does when chosen; main() calls `run` once the line is parsed, with the
// event loop's application object in place. `run` returns an ExitStatus and
// may throw UsageError (exit 2, nothing sent).
using CommandRun = std::function<int()>;

void addPortsCommand(CLI::App &app, CommandRun &run);
void addDiscoverCommand(CLI::App &app, CommandRun &run);
void addReadConfigCommand(CLI::App &app, CommandRun &run);
void addWriteConfigCommand(CLI::App &app, CommandRun &run);
void addDiffCommand(CLI::App &app, CommandRun &run);
void addSendCommand(CLI::App &app, CommandRun &run);
void addEncryptCommand(CLI::App &app, CommandRun &run);
void addProgramCommand(CLI::App &app, CommandRun &run);
void addBatchCommand(CLI::App &app, CommandRun &run);
void addStationCommand(CLI::App &app, CommandRun &run);
void addLinkTestCommand(CLI::App &app, CommandRun &run);
// mesh and trace
void addMeshCommand(CLI::App &app, CommandRun &run);
