// The roster window: every control where the layout puts it, a name cleaned
// when its box loses the focus, the photo dialog, the tick buttons, and
// "これでＯＫ" building the participant list (complete ticked rows only, in
// row order, at least three, from zero on every attempt) before it opens
// the voiced or the silent picker from the start folder. "クリアー" is
// undone by "もとにもどす" until the next save, and an empty roster it left
// is saved over the full one only once the teacher says so.

#include "offscreenscreens.h"
#include "rosterfixture.h"
#include "taggedroster.h"

#include "app/twips.h"
#include "roster/rosterwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <optional>

using roster::RosterWindow;

namespace {

// Rows count from 0 in the control names and from 1 on screen: Text1_40, Text2_40 and Check1_40
// belong to the row labelled 41. The tests use these helpers with rows 0 to 40.
QLineEdit* nameBox(const QWidget& w, int row) { return control<QLineEdit>(w, QStringLiteral("Text1_%1").arg(row)); }
QLineEdit* photoBox(const QWidget& w, int row) { return control<QLineEdit>(w, QStringLiteral("Text2_%1").arg(row)); }
QCheckBox* includeBox(const QWidget& w, int row) { return control<QCheckBox>(w, QStringLiteral("Check1_%1").arg(row)); }
QPushButton* button(const QWidget& w, const char* name) { return control<QPushButton>(w, QString::fromUtf8(name)); }

// Rows are filled as a user would leave them: `complete` with name and
// photo, `nameOnly` and `photoOnly` half done; `ticked` rows are ticked.
void fill(const QWidget& w, const QList<int>& complete, const QList<int>& nameOnly, const QList<int>& photoOnly,
          const QList<int>& ticked)
{
    // The row number goes into the name, so a participant list can be traced back to its rows: row
    // 21 becomes "人21". setText moves no focus, so the cleaning on focus loss does not run and
    // accept() expects the half-width digits back unchanged.
    for (int row : complete + nameOnly)
        nameBox(w, row)->setText(QStringLiteral("人%1").arg(row));
    // No such photo is created on disk. The path is compared as plain text.
    for (int row : complete + photoOnly)
        photoBox(w, row)->setText(QStringLiteral("/photos/%1.jpg").arg(row));
    // The ticks are independent of the other lists, so a row can be ticked while it is empty, as
    // row 40 is in the "exactly three" case.
    for (int row : ticked)
        includeBox(w, row)->setChecked(true);
}

using NamesByRow = QMap<int, QString>;

QList<int> allRows()
{
    // Rows 0 to 40 in ascending order. accept_data() uses this list three times in one case: as
    // the filled rows, the ticked rows and the expected participants.
    QList<int> rows;
    for (int row = 0; row < 41; ++row)
        rows << row;
    return rows;
}

}  // namespace

// Qt Test runs the private slots in turn, and a slot with a _data partner once for each row of
// that table. Each test that opens a window makes its own fixture first and hands the window that
// folder, so nothing saved by one case reaches the next. The window's last constructor argument is
// called when a round is accepted: tests that care about it record its arguments, the others pass
// a lambda that does nothing.
class RosterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void windowFrameAndStart();

    void focusLossCleansName_data();
    void focusLossCleansName();

    void tickButtons();
    void mendedNameMayBeTheSameChild_data();
    void mendedNameMayBeTheSameChild();
    void namesakesAreNoted_data();
    void namesakesAreNoted();
    void clearIsUndoneUntilTheNextSave();
    void emptyRosterAfterClearAsksFirst_data();
    void emptyRosterAfterClearAsksFirst();
    void browse();
    void photoDialog();

    void accept_data();
    void accept();
    void secondAttemptRebuildsFromZero();
    void noVoiceChoosesSilentPicker_data();
    void noVoiceChoosesSilentPicker();
    void reducedMotionKeptWithTheClass();
    void keysWhereTheFocusIs_data();
    void keysWhereTheFocusIs();
    void gameGetsTheClassFolderWhereverTheProcessIs();
};

// Positions are in twips and follow a grid. Rows are 360 apart from y = 1320, so row 8 is at 1320
// + 8 * 360 = 4200. The left column holds rows 0 to 20 and the right one rows 21 to 40, shifted by
// 7200: the check box at x = 120 becomes 7320, and row 40 is at y = 1320 + 19 * 360 = 8160.
void RosterWindowTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");

    QTest::newRow("first check") << "Check1_0" << QRect(120, 1320, 255, 300) << "";
    QTest::newRow("first number") << "rowNumber_0" << QRect(480, 1320, 375, 255) << "１";
    // One-digit row numbers are shown full-width and two-digit ones half-width. Rows 8 and 9 stand
    // on either side of that change.
    QTest::newRow("ninth number") << "rowNumber_8" << QRect(480, 4200, 375, 255) << "９";
    QTest::newRow("tenth number") << "rowNumber_9" << QRect(480, 4560, 375, 255) << "10";
    QTest::newRow("last left name") << "Text1_20" << QRect(720, 8520, 2415, 270) << "";
    QTest::newRow("first right check") << "Check1_21" << QRect(7320, 1320, 255, 300) << "";
    QTest::newRow("first right name") << "Text1_21" << QRect(7920, 1320, 2415, 270) << "";
    QTest::newRow("last right photo") << "Text2_40" << QRect(10440, 8160, 3255, 270) << "";
    QTest::newRow("last number") << "rowNumber_40" << QRect(7680, 8160, 375, 255) << "41";
    QTest::newRow("last browse") << "Command1_40" << QRect(13680, 8160, 615, 270) << "参照";
    // The title starts left of the window's edge: -120 twips is x = -8 in pixels.
    QTest::newRow("title") << "title" << QRect(-120, 360, 4935, 375) << "しゅっせき かくにん";
    QTest::newRow("no voice") << "Check2" << QRect(8520, 480, 255, 255) << "";
    QTest::newRow("no voice label") << "noVoiceLabel" << QRect(8880, 480, 3375, 255) << "音声を入れない";
    QTest::newRow("right photo head") << "photoHeadRight" << QRect(10560, 960, 1695, 255) << "画像ファイル";
    // The one value in this table that is not a whole number of pixels: 1000 / 15 = 66.67,
    // expected as 67. Cutting off the fraction would give 66.
    QTest::newRow("left note") << "noteLeft" << QRect(1320, 1000, 1575, 255) << "※12文字以内";
    QTest::newRow("ok") << "Command2" << QRect(720, 9000, 2175, 495) << "これでＯＫ";
    QTest::newRow("tick all") << "Command3" << QRect(3480, 9000, 2175, 495) << "すべてにチェック";
    QTest::newRow("untick") << "Command4" << QRect(6240, 9000, 2175, 495) << "チェックはずす";
    QTest::newRow("clear") << "Command5" << QRect(9000, 9000, 2175, 495) << "クリアー";
    QTest::newRow("end") << "Command6" << QRect(11760, 9000, 2175, 495) << "おわり";
    // In the free band above the class book's button and fair turns; empty
    // while no two rows share a name.
    QTest::newRow("namesake note") << "namesakeNote" << QRect(4920, 120, 3480, 270) << "";
    // In the free corner under the last row, right of the class chooser.
    QTest::newRow("undo clear") << "undoClear" << QRect(12240, 8520, 2100, 405) << "もとにもどす";
    // In the free band between the title and the no-voice box.
    QTest::newRow("class book") << "classBook" << QRect(4920, 420, 1080, 360) << "めいぼ";
    QTest::newRow("fair turns") << "fairTurns" << QRect(6120, 450, 2280, 300) << "当たった人は休む";
    // In the free band above the no-voice box.
    QTest::newRow("reduced motion") << "reducedMotion" << QRect(8520, 120, 3735, 255) << "うごきを少なく";
}

void RosterWindowTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, text);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    // The window is never shown here, so its geometry has to be complete once the constructor
    // returns.
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    auto* widget = control<QWidget>(window, name);
    QVERIFY2(widget, qPrintable(name));
    // At 96 dpi there are 1440 / 96 = 15 twips to a pixel, so 1320 becomes 88. Each edge and each
    // length is rounded by itself.
    const auto px = [](int t) { return qRound(t / 15.0); };  // nearest pixel
    QCOMPARE(widget->geometry(), QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    // A line edit matches none of the casts below and leaves this empty, which is what the rows
    // for name and photo boxes expect.
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* pushButton = qobject_cast<QPushButton*>(widget))
        shown = pushButton->text();
    else if (auto* checkBox = qobject_cast<QCheckBox*>(widget))
        shown = checkBox->text();
    QCOMPARE(shown, text);
}

void RosterWindowTest::windowFrameAndStart()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("人の登録"));
    QCOMPARE(window.size(), QSize(963, 643));  // 14445 x 9645 twips
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    // The frame has a title but no buttons. close() can still reach the window, and other tests
    // here use it as the close box.
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint)));

    const QRect screen = window.screen()->geometry();
    // Confirms that the screen set up in main() is in force. On a smaller one the centring check
    // below would measure something else.
    QCOMPARE(screen.size(), QSize(1280, 1024));
    const auto offCentre = [&] { return window.frameGeometry().center() - screen.center(); };
    // Retried because the window system may still move the window after it is exposed. The two
    // pixels, summed over both axes, leave room for the whole-number rounding of the two centres.
    QTRY_VERIFY(offCentre().manhattanLength() <= 2);

    QCOMPARE(window.folder(), fixture.path());
    // The cursor starts in the photo box of the first row, not in its name box.
    QCOMPARE(window.focusWidget(), photoBox(window, 0));
    QCOMPARE(control<QLabel>(window, QStringLiteral("noteLeft"))->palette().color(QPalette::WindowText),
             QColor(0, 0, 255));
    // Photo boxes ask the input method for Latin letters and name boxes do not. Row 7 serves as
    // the sample for both.
    QVERIFY(photoBox(window, 7)->inputMethodHints() & Qt::ImhPreferLatin);
    QVERIFY(!(nameBox(window, 7)->inputMethodHints() & Qt::ImhPreferLatin));
    // The fixture's folder holds no saved class yet, so the window has to start with blank,
    // unticked rows.
    for (int row = 0; row < 41; ++row) {
        QVERIFY(!includeBox(window, row)->isChecked());
        QVERIFY(nameBox(window, row)->text().isEmpty());
    }
    QVERIFY(!control<QCheckBox>(window, QStringLiteral("fairTurns"))->isChecked());
}

// "left" is the text in the box after the focus has gone. The limit of 12 applies to the cleaned
// name, and a refused name is cleaned too.
void RosterWindowTest::focusLossCleansName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("refused");

    QTest::newRow("spaces then abc") << "  abc"
                                     << "ａｂｃ" << false;
    // The half-width voiced mark joins the kana before it: four characters are typed and three are
    // left.
    QTest::newRow("half-width kana") << "ﾔﾏﾀﾞ"
                                     << "ヤマダ" << false;
    QTest::newRow("12 kept") << "abcdefghijkl"
                             << "ａｂｃｄｅｆｇｈｉｊｋｌ" << false;
    // One character over the limit. The thirteenth is not cut off; the whole cleaned name stays in
    // the box.
    QTest::newRow("13 refused, kept to be shortened") << "abcdefghijklm"
                                                      << "ａｂｃｄｅｆｇｈｉｊｋｌｍ" << true;
}

void RosterWindowTest::focusLossCleansName()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(bool, refused);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    window.show();
    // A widget has the keyboard focus only while its window is active. Without this wait
    // hasFocus() below could fail, and no focus would be lost later.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QLineEdit* name = nameBox(window, 30);
    name->setFocus(Qt::MouseFocusReason);
    QVERIFY(name->hasFocus());
    name->setText(typed);
    // Moving the focus is what triggers the cleaning. It runs before setFocus() returns, so the
    // text can be compared straight away.
    photoBox(window, 30)->setFocus(Qt::TabFocusReason);

    QCOMPARE(name->text(), left);
    if (refused) {
        // Leaving the box once gives one message, not one for each attempt to move the focus back.
        QCOMPARE(fixture.messages, QStringList{QStringLiteral("名前は12文字以内で入力してください")});
        QCOMPARE(fixture.titles, QStringList{QStringLiteral("入力エラー")});
        // Back in its box, selected, so that typing replaces it and a
        // character or two can be taken off.
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(name->selectedText(), left);
        // Nothing with it goes into the store or the game: おわり,
        // これでＯＫ and the close box say it again and stay.
        fixture.messages.clear();
        // Ticked, so that the row would be a candidate for the round if "これでＯＫ" let the name
        // through.
        includeBox(window, 30)->setChecked(true);
        // Were this accepted, the program would end, which in these tests arrives as a
        // ProgramEnded exception and would fail the case here.
        button(window, "Command6")->click();
        button(window, "Command2")->click();
        QVERIFY(!window.close());  // the close box
        // Three attempts, three messages: "おわり", "これでＯＫ" and close() each repeat the refusal.
        QCOMPARE(fixture.messages, QStringList(3, QStringLiteral("名前は12文字以内で入力してください")));
        QVERIFY(window.isVisible());
        QTRY_COMPARE(name->selectedText(), left);
    } else {
        QVERIFY(fixture.messages.isEmpty());
    }
}

void RosterWindowTest::tickButtons()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    // "すべてにチェック" goes by the name alone. With rows 0 and 25 complete, row 1 holding a name, row 2
    // a photo and row 3 the "x" set below, the expected ticks are 0, 1, 3 and 25. Row 2 has no
    // name and stays unticked.
    fill(window, {0, 25}, {1}, {2}, {});
    nameBox(window, 3)->setText(QStringLiteral("x"));  // a cleaned name of spaces is empty
    photoBox(window, 4)->setText(QString());

    button(window, "Command3")->click();  // すべてにチェック: every row with a name, photo or not
    for (int row = 0; row < 41; ++row)
        QCOMPARE(includeBox(window, row)->isChecked(), row == 0 || row == 25 || row == 1 || row == 3);

    includeBox(window, 2)->setChecked(true);  // by hand, a photo without a name: allowed
    button(window, "Command4")->click();      // チェックはずす
    for (int row = 0; row < 41; ++row)
        QVERIFY(!includeBox(window, row)->isChecked());

    // One tick is set again so that "クリアー" has something to remove besides the texts.
    includeBox(window, 0)->setChecked(true);
    button(window, "Command5")->click();  // クリアー
    for (int row = 0; row < 41; ++row) {
        QVERIFY(!includeBox(window, row)->isChecked());
        QVERIFY(nameBox(window, row)->text().isEmpty());
        QVERIFY(photoBox(window, row)->text().isEmpty());
    }
}

void RosterWindowTest::mendedNameMayBeTheSameChild_data()
{
    QTest::addColumn<QString>("typed");  // over row 0's saved "髙橋　一郎"
    QTest::addColumn<int>("answer");     // 0: "同じ人", 1: "別の人"
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("samePerson");  // row 0 keeps its person and reading

    QTest::newRow("髙 mended to 高: the same child") << "高橋　一郎" << 0 << true << true;
    QTest::newRow("髙 mended to 高: another child") << "高橋　一郎" << 1 << true << false;
    QTest::newRow("two characters changed") << "高橋　一朗" << 0 << true << true;
    QTest::newRow("another name: not asked") << "山田　花子" << 0 << false << false;
    QTest::newRow("the name as it was: not asked") << "髙橋　一郎" << 0 << false << true;
}

// Mending a kanji in a saved name (髙 to 高) asks whether it is the same
// child; if so the row keeps its person: the record, the turns, the reading.
void RosterWindowTest::mendedNameMayBeTheSameChild()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, samePerson);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.answer = answer;
    // Kept outside the blocks so that the id given at the first save can be compared with the one
    // found after the window has saved.
    std::int64_t person = 0;
    {
        // The class is saved first, in a block of its own, so this store is gone before the window
        // opens the same folder. The id is read after commit().
        store::RosterStore store(fixture.path());
        QVERIFY(store.load());
        store::RosterRows rows;
        rows.names[0] = QStringLiteral("髙橋　一郎");
        rows.readings[0] = QStringLiteral("たかはし");
        rows.names[1] = QStringLiteral("鈴木");
        QVERIFY(store.commit(rows));
        person = store.persons()[0];
        // With 0 on both sides, the comparison at the end would pass without proving anything.
        QVERIFY(person != 0);
    }
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        nameBox(window, 0)->setFocus(Qt::MouseFocusReason);
        nameBox(window, 0)->setText(typed);
        // Leaving the name box is what raises the question, and fixture.answer picks the button.
        // The focus has to be in the name box first, or there would be nothing to leave.
        photoBox(window, 0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(fixture.questions.size(), asked ? 1 : 0);
        if (asked)
            QVERIFY2(fixture.questions.first().endsWith(QStringLiteral("同じ人ですか？")),
                     qPrintable(fixture.questions.first()));
        // "おわり" saves the roster and then ends the program, which reaches the test as an exception
        // out of click(). The saved rows can then be read back below.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, button(window, "Command6")->click());
    }
    // A new store reads what is really on disk. load() comes before persons(), as the ids belong
    // to the loaded class.
    store::RosterStore store(fixture.path());
    const std::optional<store::RosterRows> stored = store.load();
    QVERIFY(stored);
    QCOMPARE(stored->names[0], typed);
    // The typed name is stored in each case. What differs is whether the row keeps its old id and
    // reading, or gets another id and an empty reading.
    QCOMPARE(store.persons()[0] == person, samePerson);
    QCOMPARE(stored->readings[0], samePerson ? QStringLiteral("たかはし") : QString());
}

// The keys are rows counted from 0, while the note gives the numbers on screen: rows 2 and 29 are
// named as 3・30.
void RosterWindowTest::namesakesAreNoted_data()
{
    QTest::addColumn<NamesByRow>("names");  // by row
    QTest::addColumn<QString>("note");      // empty: hidden

    // One name is the beginning of the other. Only whole names count as alike.
    QTest::newRow("none alike") << NamesByRow{{0, "佐藤　優斗"}, {1, "佐藤　優"}} << "";
    QTest::newRow("two 佐藤　優斗") << NamesByRow{{2, "佐藤　優斗"}, {5, "田中　花子"}, {29, "佐藤　優斗"}}
                                    << "同じ名前が2人います：3・30";
    // Typed with different spaces, the two are equal once the box has made the half-width space
    // full-width.
    QTest::newRow("typed with a half-width space, then cleaned")
        << NamesByRow{{0, "佐藤　優斗"}, {40, "佐藤 優斗"}} << "同じ名前が2人います：1・41";
    // The note spells out the first group, rows 0, 3 and 7 as 1・4・8. The "…" tells that there are
    // more namesakes, here rows 9 and 10.
    QTest::newRow("three alike, and another pair")
        << NamesByRow{{0, "陽翔"}, {3, "陽翔"}, {7, "陽翔"}, {9, "結衣"}, {10, "結衣"}}
        << "同じ名前が3人います：1・4・8…";
}

// Two rows of the same name are told apart by their numbers, named in a
// note at the top while they are there.
void RosterWindowTest::namesakesAreNoted()
{
    QFETCH(NamesByRow, names);
    QFETCH(QString, note);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // QMap yields its keys in ascending order, so the names are entered from the top row down.
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // Typed, then left: the box cleans the name.
        nameBox(window, it.key())->setFocus(Qt::MouseFocusReason);
        nameBox(window, it.key())->setText(it.value());
        photoBox(window, it.key())->setFocus(Qt::TabFocusReason);
    }
    auto* shown = control<QLabel>(window, QStringLiteral("namesakeNote"));
    // Without namesakes the label is hidden as well as empty.
    QCOMPARE(shown->isVisible(), !note.isEmpty());
    QCOMPARE(shown->text(), note);

    // Renamed, the pair is gone, and so is the note.
    nameBox(window, names.firstKey())->setText(QStringLiteral("別の名前"));
    // The renaming above uses setText with the focus elsewhere, so the note has to follow the text
    // itself, not the loss of focus. In the five-name case rows 3 and 7 would still share a name
    // after row 0 is renamed, so the note is not expected to vanish there.
    if (names.size() == 2)
        QVERIFY(!shown->isVisible());
}

void RosterWindowTest::clearIsUndoneUntilTheNextSave()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    // The same rows are committed here and compared later, both after the undo and after the
    // refused attempt.
    const store::RosterRows saved = readRoster(QStringLiteral("旧"), QStringLiteral("きゅう"));
    {
        store::RosterStore store(fixture.path());
        QVERIFY(store.load());
        QVERIFY(store.commit(saved));
    }
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    window.show();
    QPushButton* undo = button(window, "undoClear");
    // There is nothing to undo before the first "クリアー", so the button is hidden.
    QVERIFY(undo->isHidden());
    // Makes row 1 differ from the store. The undo has to bring back what stood in the boxes, not
    // what was last saved.
    nameBox(window, 1)->setText(QStringLiteral("新しい名前"));  // typed, not saved yet
    for (int row : {0, 1, 30})
        includeBox(window, row)->setChecked(true);

    // Twice, as a hurried teacher might: the first one's rows come back.
    button(window, "Command5")->click();
    // The second click finds empty rows. If it remembered those in place of the first click's
    // rows, the undo would restore nothing.
    button(window, "Command5")->click();
    QVERIFY(nameBox(window, 0)->text().isEmpty());
    QVERIFY(!undo->isHidden());
    undo->click();
    QVERIFY(undo->isHidden());
    // Names, photos and ticks all come back, with row 1 as typed and the other rows as saved.
    for (int row = 0; row < 41; ++row) {
        QCOMPARE(nameBox(window, row)->text(), row == 1 ? QStringLiteral("新しい名前") : saved.names[row]);
        QCOMPARE(photoBox(window, row)->text(), saved.pictures[row]);
        QCOMPARE(includeBox(window, row)->isChecked(), row == 0 || row == 1 || row == 30);
    }

    // "これでＯＫ" (a remote's PageDown) right after "クリアー" is refused,
    // with nobody left, and saves nothing over the full roster.
    button(window, "Command5")->click();
    button(window, "Command2")->click();
    QCOMPARE(fixture.messages, QStringList{QStringLiteral("人数は３人以上にしてください")});
    // Nothing was saved, so the cleared rows can still be brought back after the refusal.
    QVERIFY(!undo->isHidden());
    QVERIFY(storedRows(fixture.path()));
    QCOMPARE(storedRows(fixture.path())->names, saved.names);

    // A save ends what can be undone: a new class typed over the cleared rows.
    for (int row = 0; row < 3; ++row) {
        nameBox(window, row)->setText(QStringLiteral("新%1").arg(row));
        photoBox(window, row)->setText(QStringLiteral("/photos/新%1.jpg").arg(row));
    }
    button(window, "Command2")->click();  // これでＯＫ, refused: nobody ticked, but saved
    // This attempt is refused like the one before, but now there are names in the rows, so the
    // roster is saved and the undo goes. The refusal alone does not decide whether a save takes
    // place; an empty roster left by "クリアー" is what holds it back.
    QVERIFY(undo->isHidden());
    QVERIFY(fixture.questions.isEmpty());
    QCOMPARE(storedRows(fixture.path())->names[0], QStringLiteral("新0"));
}

// Both ways out are tried with both answers. The last case empties the same rows without "クリアー":
// no question is asked then, and the empty roster is saved.
void RosterWindowTest::emptyRosterAfterClearAsksFirst_data()
{
    QTest::addColumn<bool>("closeBox");  // the frame's close box; else "おわり"
    QTest::addColumn<bool>("byClear");   // emptied by "クリアー"; else row by row
    QTest::addColumn<int>("answer");     // 0: "もとにもどして終わる", 1: "空のまま保存して終わる"
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("keptFull");  // the store holds the full roster afterwards

    QTest::newRow("おわり, rows back") << false << true << 0 << true << true;
    QTest::newRow("おわり, saved empty") << false << true << 1 << true << false;
    QTest::newRow("close box, rows back") << true << true << 0 << true << true;
    QTest::newRow("close box, saved empty") << true << true << 1 << true << false;
    QTest::newRow("emptied by hand: no question") << false << false << 0 << false << false;
}

void RosterWindowTest::emptyRosterAfterClearAsksFirst()
{
    QFETCH(bool, closeBox);
    QFETCH(bool, byClear);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, keptFull);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.answer = answer;
    const store::RosterRows saved = readRoster(QStringLiteral("旧"), QStringLiteral("きゅう"));
    {
        store::RosterStore store(fixture.path());
        QVERIFY(store.load());
        QVERIFY(store.commit(saved));
    }
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        window.show();
        if (byClear) {
            button(window, "Command5")->click();
        } else {
            // Clears the boxes directly, so "クリアー" is never used and the window has no cleared
            // rows to offer back.
            for (int row = 0; row < 41; ++row) {
                nameBox(window, row)->clear();
                photoBox(window, row)->clear();
            }
        }
        // Each answer ends the program; they differ in what is saved before that. close() returns
        // a bool and click() nothing, so the cast to void gives both branches of the conditional
        // the same type.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, closeBox ? void(window.close()) : button(window, "Command6")->click());
    }
    QCOMPARE(fixture.questions.size(), asked ? 1 : 0);
    const std::optional<store::RosterRows> stored = storedRows(fixture.path());
    QVERIFY(stored);
    if (keptFull) {
        QCOMPARE(stored->names, saved.names);
        QCOMPARE(stored->pictures, saved.pictures);
        QCOMPARE(stored->readings, saved.readings);
    } else {
        // Compared with a default-made RosterRows, whose names are the blank ones.
        QCOMPARE(stored->names, store::RosterRows{}.names);
    }
}

void RosterWindowTest::browse()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    // The chooser below reads this by reference, so each step sets the next answer before its
    // click. No value stands for a cancelled dialog, which the window is told by an empty string.
    std::optional<QString> answer;
    // Collects the file the window hands to each dialog. The first is empty, as nothing has been
    // chosen yet. Row 5's own "/old/five.jpg" is never offered: what counts is the last file
    // chosen in a dialog, not the text in the row.
    QStringList offered;
    window.setPhotoChooser([&](QWidget*, const QString& lastFile) {
        offered << lastFile;
        return answer.value_or(QString());
    });
    photoBox(window, 5)->setText(QStringLiteral("/old/five.jpg"));

    answer = QStringLiteral("/pics/IMG_0001.JPG");
    button(window, "Command1_3")->click();
    QCOMPARE(photoBox(window, 3)->text(), QStringLiteral("/pics/IMG_0001.JPG"));

    answer.reset();  // cancelled
    // A cancel has to leave the path already in the box, not overwrite it with the empty answer.
    button(window, "Command1_5")->click();
    QCOMPARE(photoBox(window, 5)->text(), QStringLiteral("/old/five.jpg"));

    answer = QStringLiteral("/pics/b.bmp");
    button(window, "Command1_40")->click();
    QCOMPARE(photoBox(window, 40)->text(), QStringLiteral("/pics/b.bmp"));

    // Each dialog is offered the file chosen last; a cancel forgets nothing.
    QCOMPARE(offered,
             (QStringList{QString(), QStringLiteral("/pics/IMG_0001.JPG"), QStringLiteral("/pics/IMG_0001.JPG")}));
}

void RosterWindowTest::photoDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Upper and lower case are mixed to show that the filters ignore case. "nine.JPEG" is no match
    // for *.jpg and "notes.txt" is no photo.
    for (const char* name : {"IMG_0001.JPG", "two.jpg", "three.Jpg", "four.bmp", "FIVE.BMP", "six.png", "SEVEN.PNG",
                             "eight.gif", "nine.JPEG", "notes.txt"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Made without a parent, so the test owns the dialog and unique_ptr deletes it. Given a file,
    // the dialog opens in that file's folder with the file selected.
    const std::unique_ptr<QFileDialog> dialog(
        roster::makePhotoDialog(nullptr, dir.filePath(QStringLiteral("two.jpg"))));

    QCOMPARE(dialog->nameFilters(),
             (QStringList{QStringLiteral("JPEG(*.jpg)"), QStringLiteral("BMP(*.bmp)"), roster::allPhotosFilter()}));
    QVERIFY(roster::allPhotosFilter().startsWith(QStringLiteral("画像ファイル(")));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(dialog->selectedFiles(), QStringList{dir.filePath(QStringLiteral("two.jpg"))});

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // fileTypeCombo, and listView below, are object names inside Qt's own dialog. A native dialog
    // of the platform would not have these children.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->count(), 3);
    QCOMPARE(types->itemText(0), QStringLiteral("JPEG(*.jpg)"));
    QCOMPARE(types->itemText(1), QStringLiteral("BMP(*.bmp)"));

    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(list);
    // Reads the names under the list's current folder. The sort puts capitals before small
    // letters, which explains the order of the expected lists: "FIVE.BMP" comes before "four.bmp".
    const auto listed = [list] {
        QStringList names;
        const QAbstractItemModel* model = list->model();
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r)
            names << model->index(r, 0, list->rootIndex()).data().toString();
        names.sort();
        return names;
    };
    // Qt's file model fills and filters in the background, so the list is polled until it matches.
    QTRY_COMPARE(listed(),
                 (QStringList{QStringLiteral("IMG_0001.JPG"), QStringLiteral("three.Jpg"), QStringLiteral("two.jpg")}));
    dialog->selectNameFilter(QStringLiteral("BMP(*.bmp)"));
    QTRY_COMPARE(listed(), (QStringList{QStringLiteral("FIVE.BMP"), QStringLiteral("four.bmp")}));
    // Nine of the ten files match this filter, "nine.JPEG" among them. "notes.txt" stays out.
    dialog->selectNameFilter(roster::allPhotosFilter());
    QTRY_COMPARE(listed(),
                 (QStringList{"FIVE.BMP", "IMG_0001.JPG", "SEVEN.PNG", "eight.gif", "four.bmp", "nine.JPEG", "six.png",
                              "three.Jpg", "two.jpg"}));
}

// A row takes part when it is ticked and has a name; the photo may be missing. Ticked rows without
// a name are dropped and unticked, and the count is taken after that.
void RosterWindowTest::accept_data()
{
    QTest::addColumn<QList<int>>("complete");
    QTest::addColumn<QList<int>>("nameOnly");
    QTest::addColumn<QList<int>>("photoOnly");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QList<int>>("participants");  // rows, in list order; fewer than 3 is refused

    // Given out of order to show that the list follows the rows. Rows 20 and 21 are the last of
    // the left column and the first of the right.
    QTest::newRow("left column first") << QList<int>{30, 2, 21, 20} << QList<int>{} << QList<int>{}
                                       << QList<int>{30, 2, 21, 20} << QList<int>{2, 20, 21, 30};
    // Row 1 is complete but unticked and row 40 is ticked but empty. Neither takes part, which
    // leaves 0, 2 and 3.
    QTest::newRow("exactly three") << QList<int>{0, 1, 2, 3} << QList<int>{} << QList<int>{} << QList<int>{0, 2, 3, 40}
                                   << QList<int>{0, 2, 3};  // 40 is empty
    // Row 7 has a name and no photo and is taken. Row 8 has a photo and no name and is dropped.
    QTest::newRow("a photo without a name unticked")
        << QList<int>{4, 5, 6} << QList<int>{7} << QList<int>{8} << QList<int>{4, 5, 6, 7, 8} << QList<int>{4, 5, 6, 7};
    QTest::newRow("names without photos")
        << QList<int>{} << QList<int>{1, 2, 3} << QList<int>{} << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
    QTest::newRow("all 41") << allRows() << QList<int>{} << QList<int>{} << allRows() << allRows();
    // Three rows are ticked, but row 3 has no name. Two are left, one short of the minimum.
    QTest::newRow("two refused") << QList<int>{0, 1} << QList<int>{} << QList<int>{3} << QList<int>{0, 1, 3}
                                 << QList<int>{0, 1};
    QTest::newRow("none ticked refused") << QList<int>{0, 1, 2} << QList<int>{} << QList<int>{} << QList<int>{}
                                         << QList<int>{};
}

void RosterWindowTest::accept()
{
    QFETCH(QList<int>, complete);
    QFETCH(QList<int>, nameOnly);
    QFETCH(QList<int>, photoOnly);
    QFETCH(QList<int>, ticked);
    QFETCH(QList<int>, participants);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    // Lists rather than single values, so that a second call of the picker would show in the size.
    QList<bool> pickers;
    QList<picker::RoundSetup> handed;
    RosterWindow window(fixture.path(), {}, [&](bool voiced, const picker::RoundSetup& round, auto&&...) {
        pickers << voiced;
        handed << round;
    });
    window.show();
    fill(window, complete, nameOnly, photoOnly, ticked);

    button(window, "Command2")->click();

    // The list is filled on a refused attempt too, so the checks below hold for both outcomes.
    const auto& list = window.round().Participants;
    QCOMPARE(int(list.count), participants.size());
    // Participants are packed to the front whatever their rows. For rows 2, 20, 21 and 30,
    // names[1] is "人20" and rows[1] is 20, which keeps the way back to the row.
    for (int i = 0; i < participants.size(); ++i) {
        QCOMPARE(list.names[i], QStringLiteral("人%1").arg(participants[i]));
        QCOMPARE(list.pictures[i],
                 nameOnly.contains(participants[i]) ? QString()
                                                    : QStringLiteral("/photos/%1.jpg").arg(participants[i]));
        QCOMPARE(int(list.rows[i]), participants[i]);
    }
    // The slots after the last participant have to be empty, not just lie beyond count.
    for (int i = participants.size(); i < 41; ++i)
        QVERIFY(list.names[i].isEmpty() && list.pictures[i].isEmpty());
    // The boxes end up matching the list: a dropped row loses its tick even when the attempt is
    // refused.
    for (int row = 0; row < 41; ++row)
        QCOMPARE(includeBox(window, row)->isChecked(), participants.contains(row));

    const bool accepted = participants.size() >= 3;
    QCOMPARE(pickers.size(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(handed[0].Participants.names, list.names);
    // The window hides once the picker has been opened and stays in view after a refusal.
    QCOMPARE(window.isVisible(), !accepted);
    QCOMPARE(fixture.messages, accepted ? QStringList() : QStringList{QStringLiteral("人数は３人以上にしてください")});
    if (!accepted)
        QCOMPARE(fixture.titles, QStringList{QStringLiteral("入力エラー")});
}

void RosterWindowTest::secondAttemptRebuildsFromZero()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    int pickers = 0;
    RosterWindow window(fixture.path(), {}, [&](auto&&...) { ++pickers; });
    // Row 10 is filled in but not ticked, so the first attempt finds two participants and is
    // refused.
    fill(window, {10, 11, 12}, {}, {}, {11, 12});

    button(window, "Command2")->click();
    QCOMPARE(int(window.round().Participants.count), 2);
    QCOMPARE(pickers, 0);

    includeBox(window, 10)->setChecked(true);
    button(window, "Command2")->click();
    QCOMPARE(pickers, 1);
    // Were the second attempt added to the first, this would be 2 + 3 = 5 and "人11" would still
    // come first. Rebuilt from zero, it is three with row 10 at the front.
    QCOMPARE(int(window.round().Participants.count), 3);
    QCOMPARE(window.round().Participants.names[0], QStringLiteral("人10"));
    QCOMPARE(window.round().Participants.names[2], QStringLiteral("人12"));
}

void RosterWindowTest::noVoiceChoosesSilentPicker_data()
{
    QTest::addColumn<bool>("noVoice");
    QTest::newRow("voiced") << false;
    QTest::newRow("silent") << true;
}

void RosterWindowTest::noVoiceChoosesSilentPicker()
{
    QFETCH(bool, noVoice);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QList<bool> voiced;
    RosterWindow window(fixture.path(), {}, [&](bool v, auto&&...) { voiced << v; });
    fill(window, {0, 1, 2}, {}, {}, {0, 1, 2});
    control<QCheckBox>(window, QStringLiteral("Check2"))->setChecked(noVoice);

    button(window, "Command2")->click();
    // The callback gets "voiced", the opposite of the box. A list of one element also proves that
    // it was called once.
    QCOMPARE(voiced, QList<bool>{!noVoice});
}

// "うごきを少なく" goes to the round, and is saved with the class for the next time.
void RosterWindowTest::reducedMotionKeptWithTheClass()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QList<bool> handed;
    {
        // The window lives in a block of its own and is gone before the store is read. "これでＯＫ"
        // does the saving.
        RosterWindow window(fixture.path(), {},
                            [&](bool, const picker::RoundSetup& round, auto&&...) { handed << round.reducedMotion; });
        auto* box = control<QCheckBox>(window, QStringLiteral("reducedMotion"));
        QVERIFY(!box->isChecked());  // off in a new class
        fill(window, {0, 1, 2}, {}, {}, {0, 1, 2});
        box->setChecked(true);
        button(window, "Command2")->click();
    }
    QCOMPARE(handed, QList<bool>{true});
    QCOMPARE(storedSetting(fixture.storePath(), "reduced_motion"), QStringList{"1"});

    // A second window on the same folder has to take the tick from the store, as it shares nothing
    // else with the first.
    RosterWindow again(fixture.path(), {}, [](auto&&...) {});
    QVERIFY(control<QCheckBox>(again, QStringLiteral("reducedMotion"))->isChecked());
}

// The next-step keys start the round ("これでＯＫ") wherever the focus is,
// except where the control with the focus has a use for the key: a name box
// takes Space and the arrows as typing, a tick box Space as ticking it.
void RosterWindowTest::keysWhereTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");  // "name" or "tick" of the first row
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("firstTicked");  // afterwards; ticked before

    // A text box with one line has no use for PageDown, so the key goes on to start the round.
    QTest::newRow("PageDown in a name box") << "name" << int(Qt::Key_PageDown) << true << true;
    QTest::newRow("Space in a name box") << "name" << int(Qt::Key_Space) << false << true;
    QTest::newRow("Right in a name box") << "name" << int(Qt::Key_Right) << false << true;
    QTest::newRow("PageDown on a tick box") << "tick" << int(Qt::Key_PageDown) << true << true;
    // An arrow key does nothing to a tick box, so it starts the round here, although the same key
    // stays with a name box.
    QTest::newRow("Right on a tick box") << "tick" << int(Qt::Key_Right) << true << true;
    QTest::newRow("Enter on a tick box") << "tick" << int(Qt::Key_Return) << true << true;
    // Space unticks the first row, the one case in which its tick changes.
    QTest::newRow("Space on a tick box") << "tick" << int(Qt::Key_Space) << false << false;
}

void RosterWindowTest::keysWhereTheFocusIs()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, started);
    QFETCH(bool, firstTicked);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    int rounds = 0;
    RosterWindow window(fixture.path(), {}, [&](auto&&...) { ++rounds; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Four rows, one more than the minimum. When Space unticks the first, three are still ticked,
    // so a round that does not start cannot be put down to too few participants.
    fill(window, {0, 1, 2, 3}, {}, {}, {0, 1, 2, 3});
    // The two helpers return different pointer types, and the cast gives the conditional a common
    // one.
    QWidget* target = focus == u"name" ? static_cast<QWidget*>(nameBox(window, 0)) : includeBox(window, 0);
    target->setFocus();

    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(rounds, started ? 1 : 0);
    QCOMPARE(includeBox(window, 0)->isChecked(), firstTicked);
}

// The game finds the class's data files and photos through the folder it
// is handed, wherever a file dialog has left the process; the window leaves
// the working directory alone.
void RosterWindowTest::gameGetsTheClassFolderWhereverTheProcessIs()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    QString folderHanded;
    RosterWindow window(fixture.path(), {},
                        [&](bool, const picker::RoundSetup& round, auto&&...) { folderHanded = round.classFolder; });
    fill(window, {0, 1, 2}, {}, {}, {0, 1, 2});

    const QString previousDir = QDir::currentPath();
    // A failing check returns from the function at once. The guard puts the working directory back
    // on that path too, so later tests are not affected.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    QTemporaryDir elsewhere;  // where the file dialog left the process
    // From here on a path taken relative to the process would no longer lead to the class folder.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    button(window, "Command2")->click();

    // canonicalPath() resolves symbolic links, so two spellings of the same folder compare equal.
    QCOMPARE(QDir(window.folder()).canonicalPath(), QDir(fixture.path()).canonicalPath());
    QCOMPARE(folderHanded, fixture.path());
    QCOMPARE(QDir::currentPath(), elsewhere.path());
}

// Written out instead of using QTEST_MAIN because the screen has to be set up before QApplication
// is constructed, when Qt loads its platform plugin. configDir is declared before the application
// and so outlives it.
int main(int argc, char* argv[])
{
    // The offscreen platform's default screen (800 x 800) is narrower than
    // the window and clamps it into view; give it a classroom PC's screen.
    QTemporaryDir configDir;
    useOffscreenScreens(configDir, {{{1280, 1024}}}, false);

    QApplication application(argc, argv);
    // Fixes 96 dpi whatever the screen reports, in line with the 15 twips to a pixel used by
    // layout().
    application.setAttribute(Qt::AA_Use96Dpi, true);
    RosterWindowTest test;
    // Records where this source file is, as QTEST_MAIN does, so that Qt Test can find data files
    // beside it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_rosterwindow.moc"
