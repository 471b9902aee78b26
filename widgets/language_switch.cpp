/*
 * Tracks the interface language in one flag, englishInstalled, which current() reads and
 * switchTo() updates while adding or removing a single translator that is loaded on first use and
 * then kept.
 */
#include "widgets/language_switch.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {
// Owned by the application object, so it outlives every window.
QTranslator *englishTranslator = nullptr;
bool englishInstalled = false;
} // namespace

InterfaceLanguage LanguageSwitch::resolve(LanguageChoice choice, QLocale::Language system)
{
    switch (choice) {
    case LanguageChoice::Portuguese:
        return InterfaceLanguage::Portuguese;
    case LanguageChoice::English:
        return InterfaceLanguage::English;
    case LanguageChoice::System:
        break;
    }
    // Only the System choice gets here, so a French system yields English.
    return system == QLocale::Portuguese ? InterfaceLanguage::Portuguese : InterfaceLanguage::English;
}

bool LanguageSwitch::switchTo(InterfaceLanguage language)
{
    if (language == current())
        return true;
    // Past the check above, asking for Portuguese means English is installed, so englishTranslator
    // is not null.
    if (language == InterfaceLanguage::Portuguese) {
        QCoreApplication::removeTranslator(englishTranslator);
        englishInstalled = false;
        return true;
    }
    if (!englishTranslator) {
        englishTranslator = new QTranslator(QCoreApplication::instance());
        if (!englishTranslator->load(QStringLiteral(":/i18n/vx204_en.qm"))) {
            // Back to null, so the next switch to English tries the load again instead of
            // installing an empty translator.
            delete englishTranslator;
            englishTranslator = nullptr;
            return false;
        }
    }
    // A refused install leaves the flag false, and current() keeps reporting Portuguese.
    englishInstalled = QCoreApplication::installTranslator(englishTranslator);
    return englishInstalled;
}

InterfaceLanguage LanguageSwitch::current()
{
    return englishInstalled ? InterfaceLanguage::English : InterfaceLanguage::Portuguese;
}

LanguageChoice LanguageSwitch::choiceFor(InterfaceLanguage language)
{
    return language == InterfaceLanguage::English ? LanguageChoice::English : LanguageChoice::Portuguese;
}
