/*
 * Chooses the language of the texts and keeps the application's translators in step with it. A
 * remembered choice wins over the desktop's first language. The console's texts and Qt's own have
 * separate translators, each held in its function's static pointer, so replacing one leaves the
 * other in place. Only the console's translator decides what LanguageInUse reports.
 */
#include "UiLanguage.h"

#include "ConsoleSettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

const char kLanguageKey[] = "ui/language";
UiLanguage g_languageInUse = UiLanguage::Chinese;

bool IsEnglishTag(const QString &tag)
{
    // "en", "en-GB" and "en_US" match; a longer code such as "eng" does not.
    return tag == QLatin1String("en") || tag.startsWith(QLatin1String("en-"))
        || tag.startsWith(QLatin1String("en_"));
}

} // namespace

UiLanguage DesktopLanguage(const QStringList &uiLanguages)
{
    // Only the first entry counts: "de-DE" followed by "en-US" gives Chinese.
    return !uiLanguages.isEmpty() && IsEnglishTag(uiLanguages.first()) ? UiLanguage::English : UiLanguage::Chinese;
}

std::optional<UiLanguage> RememberedLanguage()
{
    const QString code = ConsoleSettings().value(QString::fromLatin1(kLanguageKey)).toString();
    if (code == QLatin1String("en"))
        return UiLanguage::English;
    if (code == QLatin1String("zh"))
        return UiLanguage::Chinese;
    // A key never written reads as an empty string and ends here, as does an unknown code.
    return std::nullopt;
}

void RememberLanguage(UiLanguage language)
{
    ConsoleSettings().setValue(QString::fromLatin1(kLanguageKey),
                               language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("zh"));
}

UiLanguage ConsoleLanguage()
{
    return RememberedLanguage().value_or(DesktopLanguage(QLocale::system().uiLanguages()));
}

// One translation at a time: Chinese is the texts as written.
bool InstallTranslation(UiLanguage language)
{
    static QTranslator *installed = nullptr;
    if (installed) {
        // The translator is taken out of the application before it is deleted, so no lookup can
        // reach a dead object.
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // Set before anything can fail: with the old translator gone, the texts read in Chinese on
    // every early return.
    g_languageInUse = UiLanguage::Chinese;
    if (language == UiLanguage::Chinese)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/corvane_en.qm"))
        || !QCoreApplication::installTranslator(translator.get()))
        return false;
    // Ownership passes to the static pointer only after loading and installing have both
    // succeeded; until then a failure frees the translator.
    installed = translator.release();
    g_languageInUse = language;
    return true;
}

QString QtTranslationFile(UiLanguage language)
{
    if (language == UiLanguage::English)
        return QString();
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
}

// One at a time, beside the console's own.
bool InstallQtTranslation(UiLanguage language)
{
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QString file = QtTranslationFile(language);
    // Qt's texts are English in the source, so removing the previous translator was all that
    // English needed.
    if (file.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    installed = translator.release();
    return true;
}

UiLanguage LanguageInUse()
{
    return g_languageInUse;
}
