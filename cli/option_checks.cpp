/*
 * Turns command-line refusals into the tool's own usage errors. The two validators throw from
 * inside CLI11's parse and return an empty string for a value that passes. A group keeps its
 * sentence and limits, and once CLI11 has thrown a RequiredError, usageFor() searches the parsed
 * command tree for the group that error is about.
 */
#include "cli/option_checks.h"

#include "cli/link_options.h"

CLI::Validator boundedFileCheck(FileKind kind, const QString &prefix)
{
    return CLI::Validator(
        [kind, prefix](std::string &value) -> std::string {
            if (const auto refused = RefuseUnboundedFile(QString::fromStdString(value), kind))
                throw UsageError{prefix + refused->error,
                                 refused->missing ? QStringLiteral("file_not_found") : QStringLiteral("file_invalid")};
            return {};
        },
        "FILE");
}

CLI::Validator keyFileCheck()
{
    return CLI::Validator(
        [](std::string &value) -> std::string {
            checkedKeyFile(value);
            return {};
        },
        "FILE");
}

OptionChoice *OptionChoice::addTo(CLI::App &app, const std::string &name, const QString &usage, int least, int most)
{
    auto *group = app.add_option_group<OptionChoice>(name);
    group->usage_ = usage;
    group->least_ = least;
    group->most_ = most;
    group->require_option(std::size_t(least), std::size_t(most));
    return group;
}

// CLI11's text alone is not enough, so the options are counted again: with limits 1 and 1, none or
// two given is a refusal, one is not. An option repeated counts once.
bool OptionChoice::refusedIn(const std::string &what) const
{
    int given = 0;
    for (const CLI::Option *option : get_options()) {
        if (option == get_help_ptr() || option == get_help_all_ptr())
            continue;
        // CLI11 names every option of the group it refuses.
        if (what.find(option->get_name()) == std::string::npos)
            return false;
        given += option->count() > 0 ? 1 : 0;
    }
    return given < least_ || given > most_;
}

std::optional<QString> OptionChoice::usageFor(const CLI::App &app, const CLI::RequiredError &error)
{
    const std::string what = error.what();
    // The filter that accepts everything is needed to see option groups; without one, CLI11
    // returns just the subcommands that were parsed.
    for (const CLI::App *sub : app.get_subcommands([](const CLI::App *) { return true; }))
        if (const auto *group = dynamic_cast<const OptionChoice *>(sub); group && group->refusedIn(what))
            return group->usage_;
    for (const CLI::App *chosen : app.get_subcommands())
        if (const auto usage = usageFor(*chosen, error))
            return usage;
    return std::nullopt;
}
