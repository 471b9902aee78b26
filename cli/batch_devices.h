#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// The devices of a batch: `--ports A,B,…` or `--ports-file F` (one device
// a line; blank lines and lines starting with '#' are passed over).
struct BatchDevices {
    std::vector<std::string> ports;
    std::string portsFile;

    // Adds --ports and --ports-file, exactly one of them.
    void addTo(CLI::App &app);
    // The device paths, each once, in the order given. Throws UsageError
    // when the file cannot be read, the list is empty or names a device
    // twice.
    QStringList resolve() const;
};
