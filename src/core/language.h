#pragma once
// The interface language: Russian (the texts in the code) or English (the
// translation built into the program). The command line's --lang wins, then
// the choice kept in the program's own settings, then the locale: English
// where its language is neither Russian nor unset; Russian for a Russian
// locale and for the plain C/POSIX locale.
#include <QString>

extern const char* const LanguageSettingsKey; // "language": "ru", "en", or absent to follow the locale

// "ru" or "en" for a locale name such as "ru_RU.UTF-8", "en_GB", "de", "C" or "".
QString LanguageOfLocale(const QString& localeName);
// The locale whose messages the user reads: LC_ALL, else LC_MESSAGES, else LANG.
QString MessagesLocaleName();
// "ru" or "en" from a --lang value, or an empty string when the value is neither.
QString LanguageFromOption(const QString& value);
// The language for this start: the --lang value when given (already checked),
// else the kept choice, else the locale.
QString StartLanguage(const QString& commandLineLanguage);
QString CurrentLanguage(); // the language installed by InstallLanguage; "ru" before
// Installs the program's translation and Qt's own for language on the running
// application; Russian keeps the texts in the code and loads Qt's Russian texts.
void InstallLanguage(const QString& language);
// Removes what InstallLanguage installed: the texts in the code, Qt's in English.
void RemoveLanguage();
