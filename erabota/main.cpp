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

// The usage, in Japanese and through the translation.
const char kUsage[]
    = QT_TRANSLATE_NOOP("main",
                        "使い方: erabota [--user-folder] [--class NAME] [--zoom PERCENT|fit] [--lang ja|en]\n"
                        "        erabota [--user-folder | --class NAME] --import-roster FILE\n"
                        "        erabota [--user-folder | --class NAME] --export-roster FILE\n"
                        "        erabota [--user-folder | --class NAME] --check-record\n"
                        "教室で一人をえらぶゲームです。出席の人にチェックを入れて三つのリールを\n"
                        "止めると、車のレースで一人がきまります。\n"
                        "\n"
                        "オプションがなければ、今のフォルダーでゲームをします。そのフォルダーに\n"
                        "名簿 erabota2006.mdb とデータのフォルダー hito があります。\n"
                        "\n"
                        "  --user-folder  ゲーム用の自分のフォルダーの、前に使ったクラスでする\n"
                        "                 （はじめての時に作ります。デスクトップのメニューはこれ\n"
                        "                 で起動します）。名簿の画面でクラスを切り替えたり、新しく\n"
                        "                 作ったりできます\n"
                        "  --class NAME   自分のフォルダーのクラス NAME でする\n"
                        "  --zoom SIZE    ゲームを元の大きさの 100、125、150、175、200 パーセントか、\n"
                        "                 「fit」で画面に入るいちばん大きな大きさで出す（この回だけ。\n"
                        "                 なければ名簿の画面で前に選んだ大きさ）。ゲームの中の F11\n"
                        "                 で全画面\n"
                        "  --lang ja|en   画面とキャラクターのことば（この回だけ。なければ使う人の\n"
                        "                 ことばがゲームにあればそれ、なければ日本語）\n"
                        "  --import-roster FILE\n"
                        "                 そのフォルダーかクラスの名簿を、すべてクラスの名簿ファイル\n"
                        "                 FILE（CSV かタブ区切り、UTF-8 か Shift_JIS。列は 名前、\n"
                        "                 よみ、写真）か、Access のファイル FILE.mdb の名簿（写真は\n"
                        "                 そのそばから）に置き換える。名簿のバックアップを残して\n"
                        "                 から書き、読めないファイルでは何も書きません。画面は出ません\n"
                        "  --export-roster FILE\n"
                        "                 名簿を Excel 用の CSV ファイルに書き出す（名前、よみ、写真、\n"
                        "                 当たった回数、ID：読み込む時にその人とわかる、その人の\n"
                        "                 番号）。画面は出ません\n"
                        "  --check-record きろくがゲームの残したままか、どこが変えられたり、消され\n"
                        "                 たり、入れかえられたりしたかを言い、ふうとうのある回を\n"
                        "                 そのひみつと時刻からもう一度やって、候補と当たった人を\n"
                        "                 確かめる。画面は出ません\n"
                        "  --help         この説明を出して終わる\n"
                        "  --version      版を出して終わる\n"
                        "\n"
                        "終わりのステータス：うまくいけば 0、名簿が使えなかった時や読み込み・\n"
                        "書き出しができなかった時、きろくが残したままでない時は 1、コマンド\n"
                        "ラインがまちがっている時は 2。\n");

// The game's options; a value comes as "--option VALUE" or "--option=VALUE".
const QList<QCommandLineOption> kOptions
    = {{{"h", "help"}, {}},           {"version", {}},      {"user-folder", {}},
       {"class", {}, "NAME"},         {"zoom", {}, "SIZE"}, {"import-roster", {}, "FILE"},
       {"export-roster", {}, "FILE"}, {"check-record", {}}, app::languageOption()};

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
QString chooseClass(app::ClassFolders& classes, const QString& requested, bool makeMissing, QString* error, int* status)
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
    const QString knownList = known.isEmpty() ? QString()
                                              : QCoreApplication::translate("main", "、クラス: %1")
                                                    .arg(known.join(QCoreApplication::translate("main", "、")));
    std::fprintf(
        stderr, "erabota: %s\n",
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
        return
            [refused] { return QCoreApplication::translate("main", "%1 というオプションはありません").arg(refused); };
    for (const QString& value : parser.values("zoom")) {
        if (!app::parseDisplaySize(value))
            return [value] {
                return QCoreApplication::translate(
                           "main", "--zoom に指定できるのは 100、125、150、175、200、fit です（「%1」ではなく）")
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
                return [] { return QCoreApplication::translate("main", "--class にはクラスの名前が要ります"); };
            return [name] { return QCoreApplication::translate("main", "--%1 にはファイルが要ります").arg(name); };
        }
    }
    if (int(parser.isSet("import-roster")) + int(parser.isSet("export-roster")) + int(parser.isSet("check-record")) > 1)
        return [] {
            return QCoreApplication::translate(
                "main", "--import-roster と --export-roster と --check-record は一度に一つずつです");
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
int transferRoster(bool userFolder, const QString& requestedClass, const QString& importFile, const QString& exportFile,
                   bool checksRecord)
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
    if (parser.isSet("version")) {
        std::printf("erabota %s\n", ERABOTA_VERSION);
        return 0;
    }
    const std::function<QString()> problem = commandLineProblem(parser, arguments);
    const app::Language language
        = app::parseLanguage(parser.value(app::kLanguageOptionName)).value_or(app::systemLanguage());
    const std::optional<app::DisplaySize> zoom = app::parseDisplaySize(parser.value("zoom"));
    const QString requestedClass = parser.value("class"), importFile = parser.value("import-roster"),
                  exportFile = parser.value("export-roster");
    const bool userFolder = parser.isSet("user-folder") || parser.isSet("class");

    // The usage, a wrong command line, an import, an export or the record's
    // check opens no window, so no display is needed.
    const bool checksRecord = parser.isSet("check-record");
    if (parser.isSet("help") || problem || !importFile.isEmpty() || !exportFile.isEmpty() || checksRecord) {
        QCoreApplication::setApplicationName(QStringLiteral("erabota"));
        QCoreApplication application(argc, argv);
        app::installTranslations(language);
        const QString usage = QCoreApplication::translate("main", kUsage);
        if (parser.isSet("help")) {
            std::fputs(qUtf8Printable(usage), stdout);
            return 0;
        }
        if (problem) {
            std::fprintf(stderr, "erabota: %s\n%s", qUtf8Printable(problem()), qUtf8Printable(usage));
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
    roster::RosterWindow window(
        folder, zoom ? *zoom : app::rememberedDisplaySize(),
        [&photos, tick](bool voiced, picker::RoundSetup round, std::unique_ptr<picker::RoundRecorder> recorder,
                        std::function<void()> nextRound) {
            round.tick = tick;
            picker::showPicker(voiced, photos, std::move(round), std::move(recorder), std::move(nextRound));
        });
    if (classes)
        window.useClasses(&*classes, className);
    window.show();
    const int status = application.exec();
    // A failure shown on the way (a save that failed) outlasts the windows.
    return status != 0 ? status : app::exitStatus();
}
