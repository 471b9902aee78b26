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

ExactlyOneOf *ExactlyOneOf::addTo(CLI::App &app, const std::string &name, const QString &usage)
{
    auto *group = app.add_option_group<ExactlyOneOf>(name);
    group->usage_ = usage;
    group->require_option(1);
    return group;
}

bool ExactlyOneOf::violated() const
{
    int given = 0;
    for (const CLI::Option *option : get_options())
        given += option->count() > 0 ? 1 : 0;
    return given != 1;
}

std::optional<QString> ExactlyOneOf::usageFor(const CLI::App &app, const CLI::RequiredError &error)
{
    // CLI11's own words for a group's count; another requirement (a
    // positional left out) is left as CLI11 says it.
    if (std::string(error.what()).rfind("Exactly 1 option from [", 0) != 0)
        return std::nullopt;
    for (const CLI::App *sub : app.get_subcommands([](const CLI::App *) { return true; }))
        if (const auto *group = dynamic_cast<const ExactlyOneOf *>(sub); group && group->violated())
            return group->usage_;
    for (const CLI::App *chosen : app.get_subcommands())
        if (const auto usage = usageFor(*chosen, error))
            return usage;
    return std::nullopt;
}
