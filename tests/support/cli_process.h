#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// vx204-cli run as a user runs it: a separate process with its own
// arguments, its standard output and error kept apart, and its exit status.
struct CliResult {
    int exitCode = -1;
    bool finished = false; // false: it had to be killed after the time limit
    QByteArray out;
    QByteArray err;
};

// Runs the built vx204-cli with `arguments` (language pinned, see
// CliArguments) and waits for it (the event loop keeps running meanwhile, so
// simulators in this process stay live). The environment is the test's own
// (XDG_CONFIG_HOME from UseFreshConfigDir).
CliResult RunCli(const QStringList &arguments, int timeoutMs = 60000, const QByteArray &input = {});

// Runs vx204-cli with `arguments` exactly as given, in `environment`: the
// language is what they and the environment choose, as in a user's shell.
CliResult RunCliIn(const QProcessEnvironment &environment, const QStringList &arguments, int timeoutMs = 60000);

// `arguments` with "--lang en" in front (unless they give a --lang): the
// tool's own words in English, as the tests assert them, on a machine of
// any language. Every test that starts vx204-cli itself passes its
// arguments through here.
QStringList CliArguments(const QStringList &arguments);

// A text of the session's panes (Portuguese in the code) as vx204-cli
// --lang en prints it: its English from i18n/vx204_en.ts, matched in any
// context, a text composed with %1.. matched by its pattern and its parts
// put into the English one by one; the Portuguese as given where the file
// has no finished English for it.
QString PaneText(const QString &portuguese);

// Installs in this process the English vx204-cli --lang en loads
// (:/i18n/vx204_en.qm), for a test that decodes here, with the session's own
// code, what it expects the tool to print.
bool InstallCliEnglish();

// Path of the built vx204-cli.
QString CliProgram();
