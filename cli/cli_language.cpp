/*
 * Chooses the language of the program's texts. takeLanguageOption removes --lang from the
 * arguments, languageNamed and systemLanguage give a language, and installLanguage loads its
 * catalogue.
 */
#include "cli/cli_language.h"

#include <QLocale>
#include <QTranslator>

#include <cstring>

LanguageOption takeLanguageOption(int &argc, char *argv[])
{
    // The last language named wins, and a bare --lang sets given but leaves value as it was.
    LanguageOption option;
    int kept = 1;
    bool afterDashes = false;
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (!afterDashes && std::strcmp(word, "--") == 0)
            afterDashes = true;
        if (!afterDashes && std::strcmp(word, "--lang") == 0) {
            option.given = true;
            // "--lang --json": no language given; --json is still read.
            if (i + 1 < argc && argv[i + 1][0] != '-')
                option.value = QString::fromUtf8(argv[++i]);
            continue;
        }
        if (!afterDashes && std::strncmp(word, "--lang=", 7) == 0) {
            option.given = true;
            option.value = QString::fromUtf8(word + 7);
            continue;
        }
        // Kept words move down over the removed ones: "prog --lang pt --json" becomes "prog
        // --json" with argc 2.
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return option;
}

std::optional<CliLanguage> languageNamed(const QString &name)
{
    if (name == QLatin1String("pt"))
        return CliLanguage::Portuguese;
    if (name == QLatin1String("en"))
        return CliLanguage::English;
    // Names are matched exactly, so "PT" gives no language.
    return std::nullopt;
}

CliLanguage systemLanguage()
{
    return QLocale::system().language() == QLocale::Portuguese ? CliLanguage::Portuguese : CliLanguage::English;
}

bool installLanguage(CliLanguage language)
{
    // One catalogue for the life of the process.
    static QTranslator translator;
    const QString file = language == CliLanguage::English ? QStringLiteral(":/i18n/vx204_en.qm")
                                                          : QStringLiteral(":/i18n/vx204-cli_pt.qm");
    // False means the catalogue did not load or could not be installed.
    return translator.load(file) && QCoreApplication::installTranslator(&translator);
}
