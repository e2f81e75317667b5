/*
 * Chooses between Japanese and English and swaps the installed translators to match. The choice
 * comes from an option's value or from an ordered list of language tags; installing it needs a
 * live application object, which owns the translators. File-level pointers remember the current
 * ones, so that a second install takes the old ones out first. The language is recorded last, once
 * both swaps are done.
 */
#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace app {

namespace {

// Built into the program by lrelease (translations/CMakeLists.txt).
const QString kEnglishTranslation = QStringLiteral(":/i18n/erabota_en.qm");

Language g_language = Language::Japanese;
// Children of the application object, which deletes them with itself.
QPointer<QTranslator> g_gameTranslator;
QPointer<QTranslator> g_qtTranslator;

// An empty `next` just takes the installed translator out, and the QPointer then reads null.
// Otherwise ownership passes from the unique_ptr to the application object, the translator's
// parent.
void replaceTranslator(QPointer<QTranslator>& installed, std::unique_ptr<QTranslator> next)
{
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (next) {
        QCoreApplication::installTranslator(next.get());
        installed = next.release();
    }
}

}  // namespace

QCommandLineOption languageOption()
{
    return QCommandLineOption(QString::fromLatin1(kLanguageOptionName),
                              QStringLiteral("the language of the interface: ja or en"), QStringLiteral("ja|en"));
}

std::optional<Language> parseLanguage(const QString& argument)
{
    if (argument == u"ja")
        return Language::Japanese;
    if (argument == u"en")
        return Language::English;
    return std::nullopt;
}

QString languageArgumentProblem(const QString& argument)
{
    if (parseLanguage(argument))
        return {};
    return QCoreApplication::translate("app", "--lang に指定できるのは ja か en です（「%1」ではなく）").arg(argument);
}

Language languageFor(const QStringList& uiLanguages)
{
    // The first tag with a match wins, whatever its region. For de-DE, en-US, ja the default's
    // break leaves only the switch, so German is passed over and en-US gives English.
    for (const QString& tag : uiLanguages) {
        switch (QLocale(tag).language()) {
        case QLocale::Japanese: return Language::Japanese;
        case QLocale::English: return Language::English;
        default:  // a language the game has no translation into, or the C locale
            break;
        }
    }
    return Language::Japanese;
}

Language systemLanguage() { return languageFor(QLocale::system().uiLanguages()); }

void installTranslations(Language language)
{
    QCoreApplication* application = QCoreApplication::instance();
    std::unique_ptr<QTranslator> game, qt;
    if (language == Language::English) {
        game = std::make_unique<QTranslator>(application);
        if (!game->load(kEnglishTranslation))
            qFatal("erabota: the built-in translation %s is missing", qPrintable(kEnglishTranslation));
    } else {
        // Qt's own dialogs (the roster's file dialog) in Japanese too; without
        // the package qt6-translations-l10n they stay English. In English
        // they need none.
        qt = std::make_unique<QTranslator>(application);
        if (!qt->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            qt.reset();
    }
    // For Japanese `game` is still null here, which removes an English translation installed
    // earlier and lets the Japanese source texts show through.
    replaceTranslator(g_gameTranslator, std::move(game));
    replaceTranslator(g_qtTranslator, std::move(qt));
    g_language = language;
}

Language interfaceLanguage() { return g_language; }

}  // namespace app
