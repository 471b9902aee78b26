#pragma once

#include "core/bounded_file.h"

#include <CLI/CLI.hpp>

#include <QString>
#include <optional>

// What CLI11 checks for us as the command line is read, worded as the rest
// of vx204-cli words it. A refusal is a UsageError (link_options.h) with its
// --json code, so a missing file is still "file_not_found"; CLI11's own
// ValidationError would make every such refusal a plain "usage".

// A file of `kind` that exists and is a regular file within its size limit
// (bounded_file.h; CLI::ExistingFile alone would let a FIFO or /dev/zero
// through). `prefix` goes in front of the refusal, e.g. "--ports-file ".
CLI::Validator boundedFileCheck(FileKind kind, const QString &prefix = {});

// A --keys file: there, and every key in it well-formed.
CLI::Validator keyFileCheck();

// An option group of which at least `least` and at most `most` options may
// be given (require_option), with the sentence the user is told when not:
// exactly one of --port/--tcp, at most one of --hex/--dec/--text.
class OptionChoice : public CLI::Option_group {
public:
    using CLI::Option_group::Option_group;

    static OptionChoice *addTo(CLI::App &app, const std::string &name, const QString &usage, int least = 1,
                               int most = 1);

    // The sentence of the group `error` is about, when it is one of these
    // in the subcommands the command line chose.
    static std::optional<QString> usageFor(const CLI::App &app, const CLI::RequiredError &error);

private:
    // Too few or too many of the group's options given, as CLI11 says in
    // `what`.
    bool refusedIn(const std::string &what) const;

    QString usage_;
    int least_ = 1;
    int most_ = 1;
};
