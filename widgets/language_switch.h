#pragma once

#include "core/app_settings.h"

#include <QLocale>

// The interface's language. The texts are written in Portuguese in the code,
// so Portuguese is the language with no translator installed and English
// the one with the English translation (":/i18n/vx204_en.qm") installed.
enum class InterfaceLanguage { Portuguese, English };

// Installs and removes the application's translator while it runs. Qt sends
// QEvent::LanguageChange to every window as the translator comes or goes;
// the main window answers it by retranslating its texts (TranslatedText).
class LanguageSwitch {
public:
    // What a settings choice means on a system whose language is `system`:
    // "system" is Portuguese on a Portuguese system, English on any other.
    static InterfaceLanguage resolve(LanguageChoice choice, QLocale::Language system = QLocale::system().language());
    // False, and Portuguese stays, when the English translation cannot be
    // loaded. Switching to the language already shown does nothing.
    static bool switchTo(InterfaceLanguage language);
    static InterfaceLanguage current();
    // The choice that keeps `language` on every system.
    static LanguageChoice choiceFor(InterfaceLanguage language);
};
