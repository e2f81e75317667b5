// erabota-makedata [--demo] FOLDER: prepares a working folder for the game:
// the data folder "hito" with the music, the goal sound and the race
// background, and a roster store when there is none yet (an existing one is
// always kept). With --demo the new store holds six sample people.

#include "app/gamefiles.h"
#include "app/language.h"
#include "datafiles.h"
#include "store/storeschema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr int kUsageStatus = 2;  // as for any command-line tool's misuse

const char kUsage[] =
    "Usage: erabota-makedata [--demo] [--lang ja|en] FOLDER\n"
    "Prepares FOLDER for the game erabota: the data folder hito (music, finish\n"
    "sound, race background) and an empty roster store erabota2006.mdb when\n"
    "there is none yet. An existing store is always kept.\n"
    "Then start the game in FOLDER: cd FOLDER && erabota\n"
    "\n"
    "  --demo     a new store holds six sample people, with portraits in photos/\n"
    "  --lang ja|en\n"
    "             the language of the messages (otherwise the user's language\n"
    "             when the game has it, else Japanese)\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

const char kJetRosterNote[] =
    "A roster kept in Access (a .mdb file) is read into the new store with\n"
    "「めいぼ」の「読み込み」 in the game, or: erabota --import-roster FILE.mdb\n";

struct DataFile {
    const char* name;  // relative to FOLDER
    bool (*write)(const QString& path);
};

const DataFile kDataFiles[] = {
    {app::gamefiles::kReelMusic, data::writeReelMusic},
    {app::gamefiles::kRaceMusic, data::writeRaceMusic},
    {app::gamefiles::kGoalSound, data::writeGoalSound},
    {app::gamefiles::kRaceBackground, data::writeRaceBackground},
};

void report(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
}

QString wrote(const QString& name) { return QCoreApplication::translate("makedata", "wrote %1").arg(name); }

// Only a regular file, or nothing yet, can take a data file: written "into"
// a folder it fails, and into a device (a link to /dev/null) or a pipe it
// succeeds and keeps nothing.
bool isFileOrFree(const QString& path)
{
    const QFileInfo info(path);
    if ((!info.exists() && !info.isSymLink()) || info.isFile())
        return true;
    const QString message =
        QCoreApplication::translate("makedata", "%1 is not a regular file; nothing written there").arg(path);
    std::fprintf(stderr, "erabota-makedata: %s\n", qUtf8Printable(message));
    return false;
}

// The maker's options; other words are folders, as are all after "--".
const QList<QCommandLineOption> kOptions = {
    {{"h", "help"}, {}}, {"version", {}}, {"demo", {}}, app::languageOption()};

// The first option as typed that the maker has not; empty when there is none.
// Parsed one more argument at a time, as the parser names an unknown option
// without its dashes or value; an empty argument after each is the value an
// option at the end may be waiting for, else a folder.
QString refusedArgument(const QStringList& arguments)
{
    for (qsizetype end = 2; end <= arguments.size(); ++end) {
        QCommandLineParser parser;
        parser.addOptions(kOptions);
        if (!parser.parse(arguments.first(end) + QStringList{QString()}))
            return arguments[end - 1];
    }
    return {};
}

// Writes a new store unless one is there; `made` tells whether it did.
bool makeStore(const QDir& folder, bool demo, bool* made)
{
    const QString name = QString::fromUtf8(store::kStoreFileName);
    const QString path = folder.filePath(name);
    if (!isFileOrFree(path))
        return false;
    if (QFileInfo::exists(path)) {
        report(QCoreApplication::translate("makedata", "kept %1 (already there)").arg(name));
        return true;
    }
    if (demo) {
        QStringList written;
        const bool ok = data::writeDemoRoster(folder.path(), &written);
        for (const QString& file : written)
            report(wrote(file));
        *made = ok;
        return ok;
    }
    if (!data::writeEmptyStore(path))
        return false;
    report(wrote(name));
    *made = true;
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    const QStringList arguments(argv, argv + argc);
    QCommandLineParser parser;
    parser.addOptions(kOptions);
    // An option at the end still waiting for its value gets an empty one,
    // refused below as any wrong value is.
    if (!parser.parse(arguments))
        parser.parse(arguments + QStringList{QString()});
    if (parser.isSet("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (parser.isSet("version")) {
        std::printf("erabota-makedata %s\n", ERABOTA_VERSION);
        return 0;
    }

    // The race background's lettering needs fonts, and fonts the GUI
    // application; no window is shown, so no display is needed. What the
    // platform says while it starts (no session's runtime folder, in a build
    // or a chroot) is nothing a user of this tool can act on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication application(argc, argv);
    qInstallMessageHandler(previous);
    const QString languageArgument = parser.value(app::kLanguageOptionName);
    app::installTranslations(app::parseLanguage(languageArgument).value_or(app::systemLanguage()));

    const auto usageError = [](const QString& message) {
        std::fprintf(stderr, "erabota-makedata: %s\n%s", qUtf8Printable(message), kUsage);
        return kUsageStatus;
    };
    if (const QString refused = refusedArgument(arguments); !refused.isEmpty())
        return usageError(QCoreApplication::translate("makedata", "unknown option %1").arg(refused));
    if (parser.isSet(app::kLanguageOptionName) && !app::parseLanguage(languageArgument))
        return usageError(app::languageArgumentProblem(languageArgument));
    const QStringList folders = parser.positionalArguments();
    if (folders.isEmpty())
        return usageError(QCoreApplication::translate("makedata", "no FOLDER given"));
    if (folders.size() > 1)
        return usageError(
            QCoreApplication::translate("makedata", "one FOLDER only (%1, %2)").arg(folders[0], folders[1]));

    const QDir folder(folders[0]);
    const QString dataFolder = QString::fromUtf8(app::gamefiles::kDataFolder);
    if (!folder.mkpath(dataFolder)) {
        std::fprintf(stderr, "erabota-makedata: %s\n",
                     qUtf8Printable(QCoreApplication::translate("makedata", "cannot create the folder %1")
                                        .arg(folder.filePath(dataFolder))));
        return 1;
    }
    bool madeStore = false;
    bool ok = makeStore(folder, parser.isSet("demo"), &madeStore);
    for (const DataFile& file : kDataFiles) {
        const QString name = QString::fromUtf8(file.name);
        const QString path = folder.filePath(name);
        if (isFileOrFree(path) && file.write(path))
            report(wrote(name));
        else
            ok = false;
    }
    // A class coming from the Windows PC brings its roster in an Access file.
    if (madeStore)
        std::fputs(kJetRosterNote, stdout);
    return ok ? 0 : 1;
}
