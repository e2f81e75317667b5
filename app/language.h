#pragma once
// The language of the interface. Japanese is the game's own: its texts are
// written in Japanese in the source, and an English translation is built in
// (translations/erabota_en.ts). The interface follows the user's languages
// (LANGUAGE, else LC_ALL, LC_MESSAGES or LANG): the first of them that the
// game has, Japanese when there is none; `--lang ja|en` chooses for a run.
// The character speaks the interface's language.

#include <QCommandLineOption>
#include <QString>
#include <QStringList>
#include <optional>

namespace app {

enum class Language { Japanese, English };

// "--lang ja|en", for the command lines of the game and the data maker.
constexpr char kLanguageOptionName[] = "lang";
QCommandLineOption languageOption();

// "ja" or "en", as --lang takes them; nothing for anything else.
std::optional<Language> parseLanguage(const QString& argument);

// What is wrong with `argument` as --lang's value, for the command line's
// message (after the program's name); empty when it is "ja" or "en".
QString languageArgumentProblem(const QString& argument);

// The language for a user whose languages are `uiLanguages` in their order
// of preference (as QLocale::uiLanguages() gives them, "en-US", "ja"...).
Language languageFor(const QStringList& uiLanguages);

// The language for the user of this process (QLocale::system()).
Language systemLanguage();

// Installs the game's translation into `language`, with Qt's own for its
// dialogs, and makes it the interface's language. Call once, after the
// application object exists and before any window or message is made.
void installTranslations(Language language);

// The language installed last; Japanese until one is.
Language interfaceLanguage();

}  // namespace app
