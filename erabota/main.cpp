#include "app/classfolders.h"
#include "app/displaysize.h"
#include "app/fonts.h"
#include "app/frame.h"
#include "app/language.h"
#include "app/userfolder.h"
#include "app/zoomstyle.h"
#include "classlist/rostertransfer.h"
#include "photos/photocache.h"
#include "photos/photodiskcache.h"
#include "photos/photodecoder.h"
#include "picker/pickerwindow.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

const char kUsage[] =
    "Usage: erabota [--user-folder] [--class NAME] [--zoom PERCENT|fit] [--lang ja|en]\n"
    "       erabota [--user-folder | --class NAME] --import-roster FILE\n"
    "       erabota [--user-folder | --class NAME] --export-roster FILE\n"
    "       erabota [--user-folder | --class NAME] --check-record\n"
    "A classroom game that picks one person at random: tick who is present,\n"
    "stop three reels, and a car race decides.\n"
    "\n"
    "Without options the game runs in the current folder, which holds the\n"
    "roster store erabota2006.mdb and the data folder hito.\n"
    "\n"
    "  --user-folder  run in the user's own data folder for the game\n"
    "                 (made on first start; the desktop menu uses this),\n"
    "                 in the class used last; the roster window switches\n"
    "                 classes and makes new ones\n"
    "  --class NAME   run in the class NAME of the user's data folder\n"
    "  --zoom SIZE    show the game at 100, 125, 150, 175 or 200 percent of its\n"
    "                 design size, or \"fit\" for the largest that fits the\n"
    "                 screen, for this run (otherwise the size chosen last\n"
    "                 time in the roster window); F11 in the game: full screen\n"
    "  --lang ja|en   the language of the windows and of the character, for this\n"
    "                 run (otherwise the user's language when the game has it,\n"
    "                 else Japanese)\n"
    "  --import-roster FILE\n"
    "                 replace the whole roster of that folder or class by the\n"
    "                 class list FILE (CSV or tab-separated, UTF-8 or\n"
    "                 Shift_JIS; columns 名前, よみ, 写真), or by the roster\n"
    "                 of an Access file FILE.mdb (photos found beside it),\n"
    "                 after a backup of the store; with the file refused\n"
    "                 nothing is written. No window opens\n"
    "  --export-roster FILE\n"
    "                 write the roster as a CSV file for Excel (名前, よみ,\n"
    "                 写真, 当たった回数, ID: each person's lasting number,\n"
    "                 by which an import knows them). No window opens\n"
    "  --check-record say whether the record of rounds (きろく) is as the\n"
    "                 game kept it, or where it was changed, cut or\n"
    "                 reordered, and play each sealed round again from its\n"
    "                 secret and its moments to confirm its candidates and\n"
    "                 winner. No window opens\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the store could not be used or the\n"
    "roster not imported or exported, or the record is not as kept, 2 for a\n"
    "wrong command line.\n";

// The game's options; a value comes as "--option VALUE" or "--option=VALUE".
const QList<QCommandLineOption> kOptions = {
    {{"h", "help"}, {}}, {"version", {}}, {"user-folder", {}}, {"class", {}, "NAME"},
    {"zoom", {}, "SIZE"}, {"import-roster", {}, "FILE"}, {"export-roster", {}, "FILE"}, {"check-record", {}},
    app::languageOption()};

// The first argument as typed that is no option or option's value; empty when
// there is none. Parsed one more argument at a time, as the parser names an
// unknown option without its dashes or value; an empty argument after each is
// the value an option at the end may be waiting for, else a word of its own.
QString refusedArgument(const QStringList& arguments)
{
    for (qsizetype end = 2; end <= arguments.size(); ++end) {
        QCommandLineParser parser;
        parser.addOptions(kOptions);
        const bool parsed = parser.parse(arguments.first(end) + QStringList{QString()});
        const QStringList words = parser.positionalArguments();
        if (!parsed || (!words.isEmpty() && words != QStringList{QString()}))
            return arguments[end - 1];
    }
    return {};
}

// The class to run in from the user's data folder: `requested`, or else the
// class used last (made when there is none). A requested class the folder
// does not have is made when `makeMissing`, as "新しいクラス" makes one. An
// empty name when there is none to run in; `status` is then 2 for a class
// the folder does not have (said on standard error here), else 1 with the
// problem in `error`.
QString chooseClass(app::ClassFolders& classes, const QString& requested, bool makeMissing, QString* error,
                    int* status)
{
    *status = app::kFailureExitStatus;
    QString adopted;
    if (!classes.adoptFirstVersion(&adopted, error))
        return {};
    if (requested.isEmpty())
        return classes.startClass(error);
    if (classes.names().contains(requested))
        return requested;
    if (makeMissing)
        return classes.create(requested, error) ? requested : QString();
    const QStringList known = classes.names();
    const QString knownList =
        known.isEmpty() ? QString()
                        : QCoreApplication::translate("main", "、クラス: %1")
                              .arg(known.join(QCoreApplication::translate("main", "、")));
    std::fprintf(stderr, "erabota: %s\n",
                 qUtf8Printable(QCoreApplication::translate("main", "クラス「%1」はありません（クラスのフォルダー: %2%3）")
                                    .arg(requested, QDir::toNativeSeparators(classes.classesFolder()), knownList)));
    *status = 2;
    return {};
}

// What is wrong with the command line, as a message to give once the
// interface's language is installed; none when nothing is.
std::function<QString()> commandLineProblem(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (const QString refused = refusedArgument(arguments); !refused.isEmpty())
        return [refused] { return QCoreApplication::translate("main", "unknown option %1").arg(refused); };
    for (const QString& value : parser.values("zoom")) {
        if (!app::parseDisplaySize(value))
            return [value] {
                return QCoreApplication::translate("main", "--zoom takes 100, 125, 150, 175, 200 or fit, not \"%1\"")
                    .arg(value);
            };
    }
    for (const QString& value : parser.values(app::kLanguageOptionName)) {
        if (!app::parseLanguage(value))
            return [value] { return app::languageArgumentProblem(value); };
    }
    for (const char* option : {"class", "import-roster", "export-roster"}) {
        if (parser.values(option).contains(QString())) {
            const QString name = QString::fromLatin1(option);
            if (name == u"class")
                return [] { return QCoreApplication::translate("main", "--class needs a class name"); };
            return [name] { return QCoreApplication::translate("main", "--%1 needs a file").arg(name); };
        }
    }
    if (int(parser.isSet("import-roster")) + int(parser.isSet("export-roster")) + int(parser.isSet("check-record")) > 1)
        return [] {
            return QCoreApplication::translate("main",
                                               "--import-roster, --export-roster and --check-record go one at a time");
        };
    return {};
}

// --check-record: the chain of the record, read only.
int checkRecord(const QString& folder, QTextStream& out, QTextStream& err)
{
    store::RosterStore store(folder, store::RosterStore::Access::ReadOnly);
    if (!store.load()) {
        err << "erabota: " << store.errorMessage() << Qt::endl;
        return 1;
    }
    const store::ChainCheck& check = store.chainCheck();
    (check.whole() ? out : err) << store::chainReport(check) << Qt::endl;
    bool confirmed = false;
    const QString seals = store::sealReport(store.rounds(), &confirmed);
    (confirmed ? out : err) << seals << Qt::endl;
    return check.whole() && confirmed ? 0 : 1;
}

// --import-roster, --export-roster and --check-record: no window, so no
// display is needed.
int transferRoster(bool userFolder, const QString& requestedClass, const QString& importFile,
                   const QString& exportFile, bool checksRecord)
{
    QTextStream out(stdout), err(stderr);
    QString folder = QDir::currentPath();
    if (userFolder) {
        // The class is only read or written here, not opened: its data files
        // are left as they are and it does not become the class used last.
        app::ClassFolders classes(app::userDataFolder(), app::installedDataFolder());
        QString error;
        int status = 0;
        // A class list may start a class of its own.
        const QString className = chooseClass(classes, requestedClass, !importFile.isEmpty(), &error, &status);
        if (className.isEmpty()) {
            if (status != 2)
                err << "erabota: " << error << Qt::endl;
            return status;
        }
        folder = classes.folderOf(className);
    }
    if (checksRecord)
        return checkRecord(folder, out, err);
    return importFile.isEmpty() ? classlist::exportRosterFile(folder, exportFile, out, err)
                                : classlist::importRosterFile(folder, importFile, out, err);
}

// The game's tick: 64 a second, unless ERABOTA_TICKS_PER_SECOND (1 to 1000)
// says otherwise, as the tests of the whole program on an X server do to
// play their rounds faster than a class would watch them.
std::chrono::nanoseconds gameTick()
{
    bool ok = false;
    const int perSecond = qEnvironmentVariableIntValue("ERABOTA_TICKS_PER_SECOND", &ok);
    if (!ok || perSecond < 1 || perSecond > 1000)
        return picker::GameTimer::kGamePeriod;
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / perSecond;
}

}  // namespace

int main(int argc, char* argv[])
{
    const QStringList arguments(argv, argv + argc);
    QCommandLineParser parser;
    parser.addOptions(kOptions);
    // An option at the end still waiting for its value gets an empty one,
    // refused below as any empty value is.
    parser.parse(arguments + QStringList{QString()});
    if (parser.isSet("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (parser.isSet("version")) {
        std::printf("erabota %s\n", ERABOTA_VERSION);
        return 0;
    }
    const std::function<QString()> problem = commandLineProblem(parser, arguments);
    const app::Language language =
        app::parseLanguage(parser.value(app::kLanguageOptionName)).value_or(app::systemLanguage());
    const std::optional<app::DisplaySize> zoom = app::parseDisplaySize(parser.value("zoom"));
    const QString requestedClass = parser.value("class"), importFile = parser.value("import-roster"),
                  exportFile = parser.value("export-roster");
    const bool userFolder = parser.isSet("user-folder") || parser.isSet("class");

    // A wrong command line, an import or an export opens no window, so no
    // display is needed.
    const bool checksRecord = parser.isSet("check-record");
    if (problem || !importFile.isEmpty() || !exportFile.isEmpty() || checksRecord) {
        QCoreApplication::setApplicationName(QStringLiteral("erabota"));
        QCoreApplication application(argc, argv);
        app::installTranslations(language);
        if (problem) {
            std::fprintf(stderr, "erabota: %s\n%s", qUtf8Printable(problem()), kUsage);
            return 2;
        }
        return transferRoster(userFolder, requestedClass, importFile, exportFile, checksRecord);
    }

    QApplication::setApplicationName(QStringLiteral("erabota"));
    QApplication application(argc, argv);
    app::installTranslations(language);
    app::installFontAliases();
    QApplication::setStyle(new app::ZoomStyle);

    std::optional<app::ClassFolders> classes;
    QString className;
    QString folder = QDir::currentPath();
    if (userFolder) {
        classes.emplace(app::userDataFolder(), app::installedDataFolder());
        QString error;
        int status = 0;
        className = chooseClass(*classes, requestedClass, false, &error, &status);
        if (className.isEmpty()) {
            if (status == 2)
                return status;
            app::showFailure(error);
            return app::exitStatus();
        }
        folder = classes->folderOf(className);
        if (!classes->prepare(className, &error)) {
            app::showFailure(error);
            return app::exitStatus();
        }
        app::ClassFolders::setLastUsed(className);
    }

    picker::PhotoDecoder photoDecoder;
    // Kept for the whole run: the next round's window shows at once the
    // photos this one decoded.
    picker::PhotoCache photos(photoDecoder);
    // And between runs: a second start with the class shows its photos at once.
    photos.keepOnDisk(picker::PhotoDiskCache::userFolder());
    const std::chrono::nanoseconds tick = gameTick();
    roster::RosterWindow window(folder, zoom ? *zoom : app::rememberedDisplaySize(),
                                [&photos, tick](bool voiced, picker::RoundSetup round,
                                                      std::unique_ptr<picker::RoundRecorder> recorder,
                                                      std::function<void()> nextRound) {
                                    round.tick = tick;
                                    picker::showPicker(voiced, photos, std::move(round), std::move(recorder),
                                                       std::move(nextRound));
                                });
    if (classes)
        window.useClasses(&*classes, className);
    window.show();
    const int status = application.exec();
    // A failure shown on the way (a save that failed) outlasts the windows.
    return status != 0 ? status : app::exitStatus();
}
