/*
 * Chooses the interface language and installs the Qt translators for it. StartLanguage settles the
 * choice from the command line, the kept setting or the environment; InstallLanguage clears the
 * translators of an earlier call, loads new ones and records the language for CurrentLanguage.
 * Installing and removing need a running QCoreApplication, which is the translators' parent.
 */
#include "core/language.h"

#include "core/app_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

const char* const LanguageSettingsKey = "language";

namespace {
QString& Installed()
{
    static QString language = QStringLiteral("ru");
    return language;
}
} // namespace

QString LanguageOfLocale(const QString& localeName)
{
    const QString name = localeName.trimmed();
    // The "C." prefix catches names such as "C.UTF-8", and the "ru" prefix names such as
    // "ru_RU.UTF-8".
    if (name.isEmpty() || name == QLatin1String("C") || name.startsWith(QLatin1String("C."))
        || name == QLatin1String("POSIX") || name.startsWith(QLatin1String("ru")))
        return QStringLiteral("ru");
    return QStringLiteral("en");
}

QString MessagesLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        // A variable set to nothing counts as unset, and the next one is asked.
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString LanguageFromOption(const QString& value)
{
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("ru") || v == QLatin1String("en") ? v : QString();
}

QString StartLanguage(const QString& commandLineLanguage)
{
    if (!commandLineLanguage.isEmpty())
        return commandLineLanguage;
    // The kept text passes the same check as the option, so a value such as "de" falls through to
    // the locale.
    const QString kept = LanguageFromOption(AppSettings().value(QLatin1String(LanguageSettingsKey)).toString());
    if (!kept.isEmpty())
        return kept;
    return LanguageOfLocale(MessagesLocaleName());
}

QString CurrentLanguage()
{
    return Installed();
}

void RemoveLanguage()
{
    QCoreApplication* app = QCoreApplication::instance();
    // The object name picks out the translators made by InstallLanguage. findChildren returns a
    // list of its own, so deleting a child does not disturb the loop.
    for (QTranslator* old : app->findChildren<QTranslator*>(QStringLiteral("OrvTranslator"))) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    Installed() = QStringLiteral("ru");
}

void InstallLanguage(const QString& language)
{
    QCoreApplication* app = QCoreApplication::instance();
    RemoveLanguage(); // a second call (tests switch languages) replaces the translators of the first
    const auto install = [app](const QString& file, const QString& folder) {
        auto* translator = new QTranslator(app);
        translator->setObjectName(QStringLiteral("OrvTranslator"));
        // A translation that does not load is dropped without a message, and its texts stay
        // untranslated.
        if (!translator->load(file, folder)) {
            delete translator;
            return;
        }
        QCoreApplication::installTranslator(translator);
    };
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == QLatin1String("en")) {
        install(QStringLiteral("orv-animator_en"), QStringLiteral(":/i18n"));
        install(QStringLiteral("qtbase_en"), qtFolder); // absent on most systems: Qt's own texts are English
    } else {
        install(QStringLiteral("qtbase_ru"), qtFolder);
    }
    // Any value but "en" is recorded as Russian, in step with the branch above.
    Installed() = language == QLatin1String("en") ? language : QStringLiteral("ru");
}
