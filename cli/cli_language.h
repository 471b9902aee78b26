#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

// The context of every text vx204-cli writes itself: its messages, progress
// lines and help, in English in the code, in Portuguese from
// i18n/vx204-cli_pt.ts. Cli::tr("...") with the English as written.
struct Cli {
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

// The language the tool speaks: its own texts, and the texts it prints from
// the session (the panes' words, Portuguese in the code).
enum class CliLanguage { Portuguese, English };

// What --lang asked for, taken out of the command line before CLI11 reads
// it: the help texts are made when the subcommands are added, so the
// language has to be in place before that. "--lang pt", "--lang=en";
// anywhere before a "--".
struct LanguageOption {
    bool given = false;
    QString value; // as typed; empty when --lang came last or before another option
};
LanguageOption takeLanguageOption(int &argc, char *argv[]);

// "pt" or "en"; nothing for any other word.
std::optional<CliLanguage> languageNamed(const QString &name);

// Portuguese when the system's language (LC_ALL, LC_MESSAGES, LANG) is
// Portuguese, else English: the tool's own texts are English in the code,
// the language of most terminals it runs in.
CliLanguage systemLanguage();

// Installs the translation of `language` on the application: for English
// the session's English (:/i18n/vx204_en.qm), for Portuguese the tool's own
// Portuguese (:/i18n/vx204-cli_pt.qm). False when the catalogue is missing
// from the build.
bool installLanguage(CliLanguage language);
