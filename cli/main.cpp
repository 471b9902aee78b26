// vx204-cli: the configuration tool's protocol core without a window, for
// production lines and scripts. Links Qt Core, Network and SerialPort only.

#include "cli/cli_failure.h"
#include "cli/cli_language.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/link_options.h"
#include "cli/option_checks.h"

#include <CLI/CLI.hpp>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// CLI11's --help-all expands the subcommands one level down; `batch` has
// its operations one level further, and their options are the ones a
// production script needs most.
class NestedHelpFormatter : public CLI::Formatter {
public:
    std::string make_expanded(const CLI::App *sub) const override
    {
        // An option group (--port/--tcp, --ports/--ports-file) reads as
        // one more group of options, under its name.
        if (sub->get_name().empty()) {
            std::string text = "\n" + sub->get_group() + ":\n";
            for (const CLI::Option *option : sub->get_options())
                if (option != sub->get_help_ptr() && option != sub->get_help_all_ptr())
                    text += make_option(option, false);
            return text;
        }
        std::string text = CLI::Formatter::make_expanded(sub);
        for (const CLI::App *nested : sub->get_subcommands({})) {
            if (nested->get_name().empty())
                continue; // an option group, expanded above
            std::string inner = make_expanded(nested);
            // Named as typed: "batch program", not "program".
            const std::string name = nested->get_display_name();
            if (inner.compare(0, name.size(), name) == 0)
                inner = sub->get_display_name() + " " + inner;
            text += inner;
        }
        return text;
    }
};

// The headings CLI11 gives the options and subcommands it lists, in the
// tool's language; named groups ("Link") are named where they are made.
void nameDefaultGroups(CLI::App &app)
{
    for (CLI::Option *option : app.get_options())
        if (option->get_group() == "Options")
            option->group(Cli::tr("Options").toStdString());
    for (CLI::App *sub : app.get_subcommands({})) {
        if (!sub->get_name().empty() && sub->get_group() == "Subcommands")
            sub->group(Cli::tr("Subcommands").toStdString());
        nameDefaultGroups(*sub);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vx204"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VX204_VERSION));
#ifdef Q_OS_WIN
    // Everything this tool prints is UTF-8 (the window's messages carry
    // accents); the console shows it so only in code page 65001. The
    // arguments are taken from the wide command line, as UTF-8 like every
    // other string here, since argv holds only what the ANSI code page can
    // spell of a file name.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> utf8Arguments;
    for (const QString &argument : QCoreApplication::arguments())
        utf8Arguments.push_back(argument.toStdString());
    std::vector<char *> utf8Argv;
    for (std::string &argument : utf8Arguments)
        utf8Argv.push_back(argument.data());
    utf8Argv.push_back(nullptr);
    argc = int(utf8Arguments.size());
    argv = utf8Argv.data();
#endif

    // The language first: every help text below is made in it.
    const LanguageOption lang = takeLanguageOption(argc, argv);
    const std::optional<CliLanguage> chosen = lang.given ? languageNamed(lang.value) : systemLanguage();
    installLanguage(chosen.value_or(systemLanguage()));
    if (!chosen) {
        printFailure({QStringLiteral("usage"),
                      lang.value.isEmpty() ? Cli::tr("--lang wants pt or en")
                                           : Cli::tr("--lang wants pt or en, got \"%1\"").arg(lang.value),
                      ExitUsage},
                     jsonRequested(argc, argv));
        return ExitUsage;
    }

    CLI::App app{Cli::tr("VX204 Configuration on the command line: read, write and compare a radio's "
                         "configuration, send requests, encrypt and program firmware, one radio or many.")
                     .toStdString(),
                 "vx204-cli"};
    app.require_subcommand(1);
    // Before the subcommands, which copy the help flag as it is then.
    app.set_help_flag("-h,--help", Cli::tr("Print this help message and exit").toStdString());
    app.set_help_all_flag("--help-all", Cli::tr("Help for every subcommand").toStdString());
    auto formatter = std::make_shared<NestedHelpFormatter>();
    formatter->label("Usage", Cli::tr("Usage").toStdString());
    formatter->label("OPTIONS", Cli::tr("OPTIONS").toStdString());
    formatter->label("SUBCOMMANDS", Cli::tr("SUBCOMMANDS").toStdString());
    formatter->label("SUBCOMMAND", Cli::tr("SUBCOMMAND").toStdString());
    formatter->label("Positionals", Cli::tr("Positionals").toStdString());
    formatter->label("REQUIRED", Cli::tr("REQUIRED").toStdString());
    formatter->label("Excludes", Cli::tr("Excludes").toStdString());
    formatter->label("Needs", Cli::tr("Needs").toStdString());
    app.formatter(formatter);
    app.set_version_flag("--version", "vx204-cli " VX204_VERSION,
                         Cli::tr("Display program version information and exit").toStdString());
    // Read before CLI11 sees the line (takeLanguageOption); here for --help.
    std::string documentedLanguage;
    app.add_option("--lang", documentedLanguage,
                   Cli::tr("Language of the messages and the help: pt or en (default: the system's, "
                           "Portuguese when it is Portuguese, else English)").toStdString());

    CommandRun run;
    addPortsCommand(app, run);
    addDiscoverCommand(app, run);
    addReadConfigCommand(app, run);
    addWriteConfigCommand(app, run);
    addDiffCommand(app, run);
    addSendCommand(app, run);
    addEncryptCommand(app, run);
    addProgramCommand(app, run);
    addBatchCommand(app, run);
    addStationCommand(app, run);
    addLinkTestCommand(app, run);
    addMeshCommand(app, run);
    // Set after the subcommands, which would otherwise inherit it.
    app.footer(Cli::tr("Run 'vx204-cli SUBCOMMAND --help' for the options of one subcommand. The manual page "
                       "vx204-cli(1) (man vx204-cli) holds them all, the exit status and the files read.")
                   .toStdString());

    nameDefaultGroups(app);

    // CLI11 would only say that a subcommand is required; name the word.
    const auto known = [&app](const char *name) {
        for (const CLI::App *sub : app.get_subcommands({}))
            if (sub->check_name(name))
                return true;
        return false;
    };
    const bool json = jsonRequested(argc, argv);
    if (argc > 1 && argv[1][0] != '-' && !known(argv[1])) {
        printFailure({QStringLiteral("usage"),
                       Cli::tr("unknown subcommand '%1'; run with --help for the list")
                           .arg(QString::fromUtf8(argv[1])),
                       ExitUsage},
                      json);
        return ExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        // "Exactly one of" said as the rest of the tool says it.
        if (const auto *required = dynamic_cast<const CLI::RequiredError *>(&e))
            if (const auto usage = OptionChoice::usageFor(app, *required)) {
                printFailure({QStringLiteral("usage"), *usage, ExitUsage}, json);
                return ExitUsage;
            }
        // One line, as every other failure: a batch table or a log keeps it whole.
        printFailure({QStringLiteral("usage"),
                      QString::fromStdString(e.what())
                          + (json ? QString() : Cli::tr("; run with --help for more information")),
                      ExitUsage},
                     json);
        return ExitUsage;
    } catch (const UsageError &e) {
        // A file that an option's check refused (option_checks.h).
        printFailure({e.code, e.message, ExitUsage}, json);
        return ExitUsage;
    }
    try {
        return run ? run() : ExitUsage;
    } catch (const UsageError &e) {
        printFailure({e.code, e.message, ExitUsage}, json);
        return ExitUsage;
    }
}
