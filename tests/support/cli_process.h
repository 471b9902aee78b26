#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// vx204-cli run as a user runs it: a separate process with its own
// arguments, its standard output and error kept apart, and its exit status.
struct CliResult {
    int exitCode = -1;
    bool finished = false; // false: it had to be killed after the time limit
    QByteArray out;
    QByteArray err;
};

// Runs the built vx204-cli with `arguments` and waits for it (the event loop
// keeps running meanwhile, so simulators in this process stay live). The
// environment is the test's own (XDG_CONFIG_HOME from UseFreshConfigDir).
CliResult RunCli(const QStringList &arguments, int timeoutMs = 60000, const QByteArray &input = {});

// Path of the built vx204-cli.
QString CliProgram();
