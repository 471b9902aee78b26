#pragma once

#include "core/config_document.h"

#include <QString>
#include <optional>

// A configuration file a user named, read and checked in one place for the
// CONFIG page and the command-line tool: the document, or why there is
// none, as values. Each of them words the refusal in its own way.
struct ConfigFile {
    enum class Refusal {
        None,
        Missing,    // the path names nothing
        Unreadable, // no regular file, too large, or a read error
        Invalid,    // read, but ConfigDocument refuses its text
    };
    std::optional<ConfigDocument> document;
    Refusal refusal = Refusal::None;
    // Missing and Unreadable: "<path>: <why>"; Invalid: ConfigDocument's
    // reason alone (naming the culprit field, not the file).
    QString reason;
};

// A pipe or a device chosen by mistake is refused before a byte is read, so
// it can freeze neither the window nor the command line.
ConfigFile ReadConfigFile(const QString &path);
