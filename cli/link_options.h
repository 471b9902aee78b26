#pragma once

#include <QString>
#include <optional>

namespace CLI {
class App;
}

// The options every radio-talking subcommand shares: which link, which
// radio, which keys, how long to wait, and how to print.
struct LinkOptions {
    std::string port;   // --port DEV
    std::string tcp;    // --tcp HOST:PORT
    std::optional<int> baud;
    int id = 0;
    std::optional<int> via;
    std::string keys;   // --keys FILE; empty: the window's key file
    int timeoutMs = 3000;
    bool json = false;

    // Filled by validate().
    QString tcpHost;
    int tcpPort = 0;

    // Adds --port or --tcp (exactly one, in a group of their own) and the
    // options of every device (addDeviceOptionsTo) to `app`.
    void addTo(CLI::App &app);
    // Adds --baud/--id/--via/--keys/--timeout/--json: what a batch holds
    // for every device of its list.
    void addDeviceOptionsTo(CLI::App &app);
    // Checks what CLI11 does not: a well-formed HOST:PORT (in words of our
    // own) and the window's key file when no --keys is given. Throws
    // UsageError with a message for the user.
    void validate();
    // The serial rate: --baud, else the window's settings file, else 9600.
    int effectiveBaud() const;
    // The key file to load: --keys, else the window's.
    QString keyFile() const;
    // "/dev/ttyUSB0" (the device --port opens, also for "--port ttyUSB0")
    // or "host:port", for messages and reports.
    QString linkName() const;
};

// The key file --keys names, checked: a file given by name that is not
// there is an error (exit 2), never quietly the window's own. Empty: the
// window's key file, whose absence the actions that need a key report.
QString checkedKeyFile(const std::string &keys);

// A command line that cannot be carried out; exit status 2, nothing sent.
// `code` names the kind for --json reports (see cli_failure.h).
struct UsageError {
    QString message;
    QString code = QStringLiteral("usage");
};
