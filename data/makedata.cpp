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

const char kUsage[] = QT_TRANSLATE_NOOP("makedata",
                                        "使い方: erabota-makedata [--demo] [--lang ja|en] FOLDER\n"
                                        "ゲーム erabota のために FOLDER を用意します：データのフォルダー hito\n"
                                        "（音楽、ゴールの音、レースの背景）と、まだなければ空の名簿 erabota2006.mdb。\n"
                                        "もうある名簿は、いつもそのままにします。\n"
                                        "そのあと FOLDER の中でゲームを起動します：cd FOLDER && erabota\n"
                                        "\n"
                                        "  --demo     新しい名簿に、見本の6人を写真（photos/）つきで入れる\n"
                                        "  --lang ja|en\n"
                                        "             メッセージのことば（なければ使う人のことばがゲームにあれば\n"
                                        "             それ、なければ日本語）\n"
                                        "  --help     この説明を出して終わる\n"
                                        "  --version  版を出して終わる\n");

const char kJetRosterNote[]
    = QT_TRANSLATE_NOOP("makedata",
                        "Access で作った名簿（.mdb ファイル）は、ゲームの「めいぼ」の「読み込み」か、\n"
                        "erabota --import-roster FILE.mdb で新しい名簿に読み込めます。\n");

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

void report(const QString& line) { std::printf("%s\n", qUtf8Printable(line)); }

QString wrote(const QString& name) { return QCoreApplication::translate("makedata", "%1 を書きました").arg(name); }

// Only a regular file, or nothing yet, can take a data file: written "into"
// a folder it fails, and into a device (a link to /dev/null) or a pipe it
// succeeds and keeps nothing.
bool isFileOrFree(const QString& path)
{
    const QFileInfo info(path);
    if ((!info.exists() && !info.isSymLink()) || info.isFile())
        return true;
    const QString message
        = QCoreApplication::translate("makedata", "%1 は普通のファイルではないので、何も書きませんでした").arg(path);
    std::fprintf(stderr, "erabota-makedata: %s\n", qUtf8Printable(message));
    return false;
}

// The maker's options; other words are folders, as are all after "--".
const QList<QCommandLineOption> kOptions = {{{"h", "help"}, {}}, {"version", {}}, {"demo", {}}, app::languageOption()};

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
        report(QCoreApplication::translate("makedata", "%1 はもうあるので、そのままにしました").arg(name));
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
    if (parser.isSet("version")) {
        std::printf("erabota-makedata %s\n", ERABOTA_VERSION);
        return 0;
    }

    // The race background's lettering needs fonts, and fonts the GUI
    // application; no window is shown, so no display is needed. What the
    // platform says while it starts (no session's runtime folder, in a build
    // or a chroot) is nothing a user of this tool can act on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication application(argc, argv);
    qInstallMessageHandler(previous);
    const QString languageArgument = parser.value(app::kLanguageOptionName);
    app::installTranslations(app::parseLanguage(languageArgument).value_or(app::systemLanguage()));

    const QString usage = QCoreApplication::translate("makedata", kUsage);
    if (parser.isSet("help")) {
        std::fputs(qUtf8Printable(usage), stdout);
        return 0;
    }
    const auto usageError = [&usage](const QString& message) {
        std::fprintf(stderr, "erabota-makedata: %s\n%s", qUtf8Printable(message), qUtf8Printable(usage));
        return kUsageStatus;
    };
    if (const QString refused = refusedArgument(arguments); !refused.isEmpty())
        return usageError(QCoreApplication::translate("makedata", "%1 というオプションはありません").arg(refused));
    if (parser.isSet(app::kLanguageOptionName) && !app::parseLanguage(languageArgument))
        return usageError(app::languageArgumentProblem(languageArgument));
    const QStringList folders = parser.positionalArguments();
    if (folders.isEmpty())
        return usageError(QCoreApplication::translate("makedata", "FOLDER がありません"));
    if (folders.size() > 1)
        return usageError(
            QCoreApplication::translate("makedata", "FOLDER は一つだけです（%1、%2）").arg(folders[0], folders[1]));

    const QDir folder(folders[0]);
    const QString dataFolder = QString::fromUtf8(app::gamefiles::kDataFolder);
    if (!folder.mkpath(dataFolder)) {
        std::fprintf(stderr, "erabota-makedata: %s\n",
                     qUtf8Printable(QCoreApplication::translate("makedata", "フォルダー %1 を作れません")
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
        std::fputs(qUtf8Printable(QCoreApplication::translate("makedata", kJetRosterNote)), stdout);
    return ok ? 0 : 1;
}
