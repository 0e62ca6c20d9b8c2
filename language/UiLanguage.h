#pragma once
// The language of the texts a person reads: the window, its boxes, the
// charts, the test report and corvane-run's own lines. Chinese is the
// console's own language and needs no translation; English is the one
// translation. The result logs, the journal and every frame never change
// with it.

#include <QString>
#include <QStringList>
#include <optional>

enum class UiLanguage { Chinese, English };

// Chinese unless the first of the desktop's languages is English: a desktop
// in German or in the C locale gets the console as it was drawn.
UiLanguage DesktopLanguage(const QStringList &uiLanguages);

// The operator's choice as the settings keep it ("zh", "en"); none when the
// console is to follow the desktop.
std::optional<UiLanguage> RememberedLanguage();
void RememberLanguage(UiLanguage language);

// The remembered choice, else the desktop's.
UiLanguage ConsoleLanguage();

// Loads the translation into the application, which must exist, in place
// of the one loaded before; true when the texts now read in `language`.
bool InstallTranslation(UiLanguage language);
// Qt's own texts in `language` too: the file dialog's, the box buttons'
// ("确定", "取消"), from Qt's translations on this machine (Debian's
// qt6-translations-l10n). Qt's texts are English as written. False, and
// Qt's texts English, when the machine has no such translation.
bool InstallQtTranslation(UiLanguage language);
// Where Qt's translation for `language` is looked for; empty for English.
QString QtTranslationFile(UiLanguage language);

// The language the texts are read in: Chinese until a translation is in.
UiLanguage LanguageInUse();
