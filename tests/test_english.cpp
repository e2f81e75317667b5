// The English interface. Every English text is there, keeps its source's
// placeholders, line breaks and file patterns, and is built into the
// program; the interface follows the user's languages, Japanese unless one
// the game has comes first, and `--lang` overrides them for a run of either
// program, whose lines on the terminal (the usage, a wrong option, an
// export's end, the data maker's files) are in that language. In English
// every text of the roster, the game, the class book, the import preview
// and the photo take-in fits its control at 100% and at the largest size
// that fits the screen, in proportional Latin letters, and the character
// announces the drivers and the winner in English with their names as
// written.

#include "offscreenscreens.h"
#include "pickerfakes.h"
#include "rosterfixture.h"

#include "app/classfolders.h"
#include "app/displaysize.h"
#include "app/fonts.h"
#include "app/language.h"
#include "app/zoomstyle.h"
#include "classbook/classbookwindow.h"
#include "classlist/classlist.h"
#include "classlist/classlistpreview.h"
#include "classlist/rostertransfer.h"
#include "photos/phototakeindialog.h"
#include "picker/pickerwindow.h"
#include "roster/rosterwindow.h"
#include "store/rosterstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QProcessEnvironment>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

using app::Language;

namespace {

// A text must leave this much of its control free, in pixels, not to touch its edge.
constexpr int kMarginPx = 2;

// One translated message of the .ts.
struct Message {
    QString context, source, translation, type;
};

QList<Message> tsMessages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            messages.append({context, {}, {}, {}});
        } else if (xml.name() == u"source") {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            messages.last().type = xml.attributes().value(QLatin1String("type")).toString();
            messages.last().translation = xml.readElementText();
        }
    }
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return messages;
}

// What a translation must keep of its source: the place markers, the file
// patterns of a dialog's filter and a line feed that joins it to the text before.
QStringList kept(const QString& text)
{
    QStringList marks;
    for (const QRegularExpressionMatch& match :
         QRegularExpression(QStringLiteral(R"(%[1-9n]|\([^()]*\*[^()]*\)$)")).globalMatch(text))
        marks << match.captured();
    marks.sort();
    if (text.startsWith(u'\n'))
        marks.prepend(QStringLiteral("leading line feed"));
    return marks;
}

// The room for text inside `widget`, in pixels: what the style leaves of a
// button, a check box's label, a combo box's field, a label's contents.
int textRoom(const QWidget& widget)
{
    const QStyle* style = widget.style();
    if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        return style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    }
    const auto& label = static_cast<const QLabel&>(widget);
    return label.contentsRect().width() - 2 * label.margin() - std::max(0, label.indent());
}

// Every text each control of `window` shows now, and `alternates` it shows
// at other moments (by object name); for each, a line of the fault when one
// does not fit the control.
QStringList textsThatDoNotFit(const QWidget& window, const QMap<QString, QStringList>& alternates = {})
{
    QStringList faults;
    QList<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget) || qobject_cast<QComboBox*>(widget))
            controls << widget;
    }
    for (QWidget* control : controls) {
        QStringList texts = alternates.value(control->objectName());
        if (const auto* button = qobject_cast<QAbstractButton*>(control))
            texts << button->text();
        else if (const auto* label = qobject_cast<QLabel*>(control))
            texts << label->text();
        else
            for (int i = 0; i < static_cast<QComboBox*>(control)->count(); ++i)
                texts << static_cast<QComboBox*>(control)->itemText(i);
        const QFontMetrics metrics = control->fontMetrics();
        const auto* label = qobject_cast<QLabel*>(control);
        for (const QString& text : texts) {
            if (text.isEmpty())
                continue;
            const QString where = QStringLiteral("%1 \"%2\"").arg(control->objectName(), text);
            // A label that wraps its words needs only the height of its lines.
            if (label && label->wordWrap()) {
                QLabel sized(text);
                sized.setFont(label->font());
                sized.setWordWrap(true);
                if (sized.heightForWidth(label->contentsRect().width()) > label->contentsRect().height())
                    faults << where + QStringLiteral(": wrapped lines taller than %1 px").arg(label->height());
                continue;
            }
            const QStringList lines = text.split(u'\n');
            const int room = textRoom(*control) - kMarginPx;
            for (const QString& line : lines) {
                const int advance = metrics.horizontalAdvance(line);
                if (advance > room)
                    faults << where + QStringLiteral(": %1 px in %2 px").arg(advance).arg(room);
            }
            // One line may be taller than its label, as the design has it; more must fit.
            if (label && lines.size() > 1 && int(lines.size()) * metrics.lineSpacing() > label->contentsRect().height())
                faults << where + QStringLiteral(": %1 lines in %2 px").arg(lines.size()).arg(label->height());
        }
    }
    return faults;
}

QString translated(const char* context, const char* source, int n = -1)
{
    QString text = QCoreApplication::translate(context, source);
    return n >= 0 ? text.arg(n) : text;
}

}  // namespace

class EnglishTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();

    void translationComplete();
    void translationBuiltIn();

    void languageOfTheUser_data();
    void languageOfTheUser();
    void languageOfARun_data();
    void languageOfARun();

    void textsFit_data();
    void textsFit();

    void announcedInEnglish_data();
    void announcedInEnglish();

    void firstClassNamedInEnglish();
};

void EnglishTest::init() { app::installTranslations(Language::English); }

void EnglishTest::cleanupTestCase() { app::installTranslations(Language::Japanese); }

void EnglishTest::translationComplete()
{
    const QList<Message> messages = tsMessages(QStringLiteral(ERABOTA_TS_PATH));
    QVERIFY(messages.size() > 200);
    QStringList faults;
    for (const Message& message : messages) {
        const QString where = message.context + u' ' + message.source;
        if (!message.type.isEmpty() || message.translation.isEmpty())
            faults << where + QStringLiteral(": ") + (message.type.isEmpty() ? QStringLiteral("empty") : message.type);
        else if (kept(message.translation) != kept(message.source))
            faults << where + QStringLiteral(": keeps ") + kept(message.translation).join(u' ');
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void EnglishTest::translationBuiltIn()
{
    // The program's own copy, as the English interface loads it.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/i18n/erabota_en.qm")));
    QCOMPARE(translator.translate("roster::RosterWindow", "これでＯＫ"), QStringLiteral("OK"));
    QCOMPARE(translated("roster::RosterWindow", "これでＯＫ"), QStringLiteral("OK"));
    app::installTranslations(Language::Japanese);
    QCOMPARE(translated("roster::RosterWindow", "これでＯＫ"), QStringLiteral("これでＯＫ"));
}

void EnglishTest::languageOfTheUser_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<Language>("expected");

    QTest::newRow("C locale") << QStringList{"C"} << Language::Japanese;
    QTest::newRow("none") << QStringList{} << Language::Japanese;
    QTest::newRow("Japanese") << QStringList{"ja-JP", "ja"} << Language::Japanese;
    QTest::newRow("American English") << QStringList{"en-US", "en-Latn-US", "en"} << Language::English;
    QTest::newRow("British English") << QStringList{"en-GB"} << Language::English;
    QTest::newRow("German: no translation") << QStringList{"de-DE", "de"} << Language::Japanese;
    QTest::newRow("French, then English") << QStringList{"fr", "fr-FR", "en", "en-US"} << Language::English;
    QTest::newRow("Japanese before English") << QStringList{"ja", "en"} << Language::Japanese;
    QTest::newRow("English before Japanese") << QStringList{"en", "ja"} << Language::English;
}

void EnglishTest::languageOfTheUser()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(Language, expected);
    QCOMPARE(app::languageFor(uiLanguages), expected);
}

void EnglishTest::languageOfARun_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");  // on standard error, or standard output for the data maker

    // The game says that a class is not there in the language of the run.
    const QStringList nowhere{"--class", "3-B", "--export-roster", "out.csv"};
    const QString japanese = QStringLiteral("erabota: クラス「3-B」はありません");
    const QString english = QStringLiteral("erabota: there is no class \"3-B\"");
    const QString game = QStringLiteral(ERABOTA_PATH);
    QTest::newRow("C locale") << game << QStringList{"LC_ALL=C.UTF-8"} << nowhere << 2 << japanese;
    QTest::newRow("English locale") << game << QStringList{"LC_ALL=en_US.UTF-8"} << nowhere << 2 << english;
    QTest::newRow("English first of LANGUAGE")
        << game << QStringList{"LC_ALL=C.UTF-8", "LANGUAGE=fr:en"} << nowhere << 2 << english;
    QTest::newRow("German locale") << game << QStringList{"LC_ALL=de_DE.UTF-8"} << nowhere << 2 << japanese;
    QTest::newRow("--lang ja in an English locale")
        << game << QStringList{"LC_ALL=en_US.UTF-8"} << QStringList{"--lang", "ja"} + nowhere << 2 << japanese;
    QTest::newRow("--lang=en in a C locale")
        << game << QStringList{"LC_ALL=C.UTF-8"} << QStringList{"--lang=en"} + nowhere << 2 << english;
    QTest::newRow("--lang of another language")
        << game << QStringList{"LC_ALL=C.UTF-8"} << QStringList{"--lang", "de"} + nowhere << 2
        << "erabota: --lang に指定できるのは ja か en です（「de」ではなく）";
    QTest::newRow("--lang of another language, English locale")
        << game << QStringList{"LC_ALL=en_US.UTF-8"} << QStringList{"--lang", "de"} + nowhere << 2
        << "erabota: --lang takes ja or en, not \"de\"";
    // Whatever the terminal is told: the usage, a wrong option, the end of
    // an export.
    QTest::newRow("usage, Japanese locale")
        << game << QStringList{"LC_ALL=ja_JP.UTF-8"} << QStringList{"--help"} << 0 << "使い方: erabota [--user-folder]";
    QTest::newRow("usage, English locale")
        << game << QStringList{"LC_ALL=en_US.UTF-8"} << QStringList{"--help"} << 0 << "Usage: erabota [--user-folder]";
    QTest::newRow("unknown option, Japanese locale")
        << game << QStringList{"LANG=ja_JP.UTF-8"} << QStringList{"--bogus"} << 2
        << "erabota: --bogus というオプションはありません";
    const QStringList exported{"--export-roster", "out.csv"};
    // FOLDER: where the program runs, with an empty store for an export.
    QTest::newRow("export, Japanese locale")
        << game << QStringList{"LANG=ja_JP.UTF-8"} << exported << 0
        << "erabota: FOLDER/erabota2006.mdb の名簿の0人を out.csv に書き出しました。";
    QTest::newRow("export, English locale")
        << game << QStringList{"LANG=en_GB.UTF-8"} << exported << 0
        << "erabota: 0 people of the roster in FOLDER/erabota2006.mdb written to out.csv";
    const QString maker = QStringLiteral(MAKEDATA_PATH);
    QTest::newRow("data maker --lang en")
        << maker << QStringList{"LC_ALL=C.UTF-8"} << QStringList{"--lang", "en", "class"} << 0 << "wrote hito/oto1.mid";
    QTest::newRow("data maker --lang ja") << maker << QStringList{"LC_ALL=en_US.UTF-8"}
                                          << QStringList{"--lang", "ja", "class"} << 0 << "hito/oto1.mid を書きました";
    QTest::newRow("data maker, Japanese locale")
        << maker << QStringList{"LANG=ja_JP.UTF-8"} << QStringList{"--demo", "class"} << 0
        << "Access で作った名簿（.mdb ファイル）は、";
    QTest::newRow("data maker usage, Japanese locale")
        << maker << QStringList{"LANG=ja_JP.UTF-8"} << QStringList{"--help"} << 0 << "使い方: erabota-makedata";
    QTest::newRow("data maker --lang of another language")
        << maker << QStringList{"LC_ALL=C.UTF-8"} << QStringList{"--lang", "xx", "class"} << 2
        << "erabota-makedata: --lang に指定できるのは ja か en です（「xx」ではなく）";
}

void EnglishTest::languageOfARun()
{
    QFETCH(QString, program);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    said.replace(QStringLiteral("FOLDER"), folder.path());
    if (arguments.contains(QStringLiteral("--export-roster")) && !arguments.contains(QStringLiteral("--class")))
        QVERIFY(data::writeEmptyStore(folder.filePath(QStringLiteral("erabota2006.mdb"))));
    // Only the row's languages: none of the user running the test.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        variables.remove(QString::fromLatin1(name));
    for (const QString& variable : environment)
        variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    variables.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    const ProgramRun run = runProgram(program, arguments, folder.path(), variables);
    QCOMPARE(run.status, status);
    const QString output = status == 0 ? run.out : run.err;
    QVERIFY2(output.startsWith(said) || output.contains(u'\n' + said), qPrintable(output));
}

void EnglishTest::textsFit_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("fitScreen");

    for (const QString window : {"roster", "game", "class book", "class-list preview", "photo take-in"}) {
        QTest::addRow("%s at 100%%", qPrintable(window)) << window << false;
        // The take-in dialog has a size of its own.
        if (window != u"photo take-in")
            QTest::addRow("%s at fit", qPrintable(window)) << window << true;
    }
}

void EnglishTest::textsFit()
{
    QFETCH(QString, window);
    QFETCH(bool, fitScreen);

    const app::DisplaySize size{fitScreen ? app::DisplaySize::kFit : 100};
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    // The dialogs take the roster's zoom: on this screen the roster fits at
    // 1.4 times the design.
    const double dialogZoom = fitScreen ? 1.4 : 1.0;
    store::RosterStore store(fixture.path());
    QVERIFY(store.load());
    picker::PhotoDecoder decoder;
    picker::PhotoCache photoCache(decoder);
    SilentSound sound;
    app::ClassFolders classes(fixture.path(), fixture.path());
    QMap<QString, QStringList> alternates;
    std::unique_ptr<QWidget> shown;  // made last, as it uses all the above

    if (window == u"roster") {
        auto roster = std::make_unique<roster::RosterWindow>(fixture.path(), size, roster::PickerOpener());
        roster->useClasses(&classes, QStringLiteral("3-A"));
        alternates[QStringLiteral("newCycleNote")]
            << translated("roster::RosterWindow", "出席の全員に番が回ったので、新しく数えはじめます")
            << translated("roster::RosterWindow", "当たった人はお休み：%1人", 38);
        shown = std::move(roster);
    } else if (window == u"game") {
        picker::RoundSetup round = testRound(3);
        round.displaySize = size;
        shown = std::make_unique<picker::PickerWindow>(false, sound, photoCache, round);
        const QStringList reelWords{translated("picker::PickerWindow", "うごく"),
                                    translated("picker::PickerWindow", "とまる")};
        for (const char* reel : {"Command1", "Command3", "Command4"})
            alternates[QString::fromUtf8(reel)] = reelWords;
        alternates[QStringLiteral("Command5")] << translated("picker::PickerWindow", "スタート");
    } else if (window == u"class book") {
        shown = std::make_unique<classbook::ClassBookWindow>(store, classbook::ClassBookWindow::Rows(), nullptr,
                                                             nullptr, fixture.path(), nullptr, dialogZoom);
    } else if (window == u"class-list preview") {
        const QByteArray csv = "名前,よみ,写真\r\nEmma Brown,,emma.jpg\r\nOliver Smith,,\r\n,,nobody.jpg\r\n";
        const classlist::ClassList list = classlist::parseClassList(csv, fixture.path());
        QCOMPARE(list.refused.size(), 1);
        shown = std::make_unique<classlist::ClassListPreview>(fixture.path() + "/list.csv", list, fixture.path(),
                                                              nullptr, dialogZoom);
    } else {
        QImage photo(1200, 900, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        shown = std::make_unique<photos::PhotoTakeInDialog>(photo);
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // The window is laid out for its size once shown (fit: once it knows its frame).
    QCoreApplication::processEvents();
    const QStringList faults = textsThatDoNotFit(*shown, alternates);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // English words in a typewriter's letters, an i as wide as an m, read
    // as a listing, not as the game's words.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2}"));
    QStringList typewritten;
    for (const QWidget* control : shown->findChildren<QWidget*>()) {
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        const auto* label = qobject_cast<const QLabel*>(control);
        const QString text = button ? button->text() : label ? label->text() : QString();
        const QFontMetrics metrics = control->fontMetrics();
        if (text.contains(word) && metrics.horizontalAdvance(u'i') == metrics.horizontalAdvance(u'm'))
            typewritten << control->objectName();
    }
    QVERIFY2(typewritten.isEmpty(), qPrintable(typewritten.join(u' ')));
}

void EnglishTest::announcedInEnglish_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reading");  // as the roster keeps it: said in Japanese only

    QTest::newRow("without a reading") << "Emma"
                                       << "";
    QTest::newRow("with a reading") << "Emma"
                                    << "えま";
    QTest::newRow("a name in kanji") << "陽翔"
                                     << "はると";
}

void EnglishTest::announcedInEnglish()
{
    QFETCH(QString, name);
    QFETCH(QString, reading);

    picker::RoundSetup round = testRound(3);
    // Everyone has the same name, so every car and the winner carry it.
    for (int i = 0; i < round.Participants.count; ++i) {
        round.Participants.names[i] = name;
        round.Participants.readings[i] = reading;
    }
    QStringList log;
    int made = 0;
    QList<announcer::SpokenText> spoken;
    picker::PhotoDecoder decoder;
    RecordingSound sound;
    throwOnEnd();
    picker::PhotoCache photoCache(decoder);
    picker::PickerWindow window(true, sound, photoCache, round, recordingFactory(log, made, {}, &spoken));
    window.setRandomSource(std::make_unique<SeededRandom>(3));
    const int winner = playToTheWinner(window);
    QVERIFY(winner >= 0);

    // The balloon tells the namesakes apart by their rows; the voice says the name.
    const auto shown = [&](int lane) {
        return name + QStringLiteral(" (No. %1)").arg(round.Participants.rows[window.kazu(lane)] + 1);
    };
    const QStringList sentences{"In car 1, the red one, " + name + "!", "In car 2, the yellow one, " + name + "!",
                                "In car 3, the green one, " + name + "!", name + " it is!"};
    const QStringList shownSentences{
        "speak In car 1, the red one, " + shown(0) + "!", "speak In car 2, the yellow one, " + shown(1) + "!",
        "speak In car 3, the green one, " + shown(2) + "!", "speak " + shown(winner) + " it is!"};
    QCOMPARE(log.filter(QStringLiteral("speak ")), shownSentences);
    // Said as written: nothing given to say as kana.
    QStringList said;
    for (const announcer::SpokenText& text : spoken) {
        said << text.text();
        for (const announcer::SpokenText::Part& part : text.parts())
            QVERIFY2(!part.asGiven, qPrintable(part.text));
    }
    QCOMPARE(said, sentences);
    QCOMPARE(button(window, "Command2")->text(), QStringLiteral("Quit"));
    app::setEndHandler({});
}

// A teacher's first class is named in the language of the interface: the
// class box and the class book show "Class 1".
void EnglishTest::firstClassNamedInEnglish()
{
    QTemporaryDir home;
    RosterFixture installed;  // the data a new class is made from
    QVERIFY(home.isValid() && installed.isValid());
    QVERIFY(QDir(installed.path()).mkpath(QStringLiteral("hito")));
    app::ClassFolders classes(home.path(), installed.path());
    QString error;
    QCOMPARE(classes.startClass(&error), QStringLiteral("Class 1"));
    QCOMPARE(classes.names(), QStringList{QStringLiteral("Class 1")});
}

int main(int argc, char* argv[])
{
    QTemporaryDir screens;
    // The screen the game is designed to be shown on full size.
    useOffscreenScreens(screens, {{QSize(1920, 1080)}});
    QApplication application(argc, argv);
    app::installFontAliases();
    QApplication::setStyle(new app::ZoomStyle);
    EnglishTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_english.moc"
