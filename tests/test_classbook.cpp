// The class book ("めいぼ"): readings are typed there, refused with a
// message unless they are kana, kept in hiragana and saved with the roster;
// a name typed over or cleared in the roster window loses its reading. The
// book counts each person's wins since the rounds were last cleared, shows
// the last one and who has had a turn in this cycle, lists the rounds newest
// first, saves either list as CSV, and clears the rounds only when the
// teacher confirms, after a backup, and not at all when that fails.
// "読み込み" shows what a class list would make of the roster, rows refused
// included, and writes nothing unless the teacher confirms; confirmed, the
// whole roster is replaced after a backup and the roster window shows it,
// so that its own save keeps it; a file refused whole shows only why. The
// preview looks for photos again in a photo folder the teacher names, and
// takes the photos found in as square ones when asked.

#include "filesizelimit.h"
#include "jetfixture.h"
#include "rosterfixture.h"

#include "classbook/classbookwindow.h"
#include "classlist/classlistpreview.h"
#include "roster/rosterwindow.h"
#include "store/reading.h"
#include "store/rosterstore.h"
#include "store/storebackup.h"
#include "turns/fairturns.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>

using classbook::ClassBookWindow;
using roster::RosterWindow;
using store::RosterStore;

namespace {

// Rows 0..3: 陽翔, 美桜, 蓮, 陽葵; 陽翔 already has his reading.
void prepareClass(const QString& folder)
{
    RosterStore store(folder);
    QVERIFY(store.load());
    store::RosterRows rows;
    const QStringList names = {"陽翔", "美桜", "蓮", "陽葵"};
    for (int row = 0; row < names.size(); ++row) {
        rows.names[row] = names[row];
        rows.pictures[row] = QStringLiteral("/photos/%1.jpg").arg(row);
    }
    rows.readings[0] = QStringLiteral("はると");
    QVERIFY(store.commit(rows));
}

ClassBookWindow* openBook(const QWidget& window)
{
    control<QPushButton>(window, QStringLiteral("classBook"))->click();
    return window.findChild<ClassBookWindow*>();
}

// The list's cell in `column` of roster row `row`, wherever sorting put it.
QTableWidgetItem* listCell(const ClassBookWindow& book, int row, int column)
{
    auto* list = control<QTableWidget>(book, QStringLiteral("list"));
    for (int shown = 0; shown < list->rowCount(); ++shown) {
        if (list->item(shown, 0)->text() == QString::number(row + 1))
            return list->item(shown, column);
    }
    return nullptr;
}

constexpr int kReadingColumn = 2;

void endRoster(RosterWindow& window)
{
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, control<QPushButton>(window, QStringLiteral("Command6"))->click());
}

// A backup's store, as the game opens it once renamed back.
std::unique_ptr<RosterStore> restoredStore(const QString& backupPath, QTemporaryDir& folder)
{
    if (!QFile::copy(backupPath, folder.filePath(QString::fromUtf8(store::kStoreFileName))))
        return nullptr;
    auto store = std::make_unique<RosterStore>(folder.path());
    return store->load() ? std::move(store) : nullptr;
}

// Each row of `table` as its cells joined by "|"; none for no table.
QStringList tableRows(const QTableWidget* table)
{
    QStringList rows;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join(u'|');
    }
    return rows;
}

}  // namespace

class ClassBookTest : public QObject {
    Q_OBJECT
private slots:
    void readingTyped_data();
    void readingTyped();
    void readingFollowsItsName_data();
    void readingFollowsItsName();
    void roundsInTheBook();
    void manyRoundsShowAtOnce();
    void roundsSortAsClicked();
    void importThroughTheBook_data();
    void importThroughTheBook();
    void namesakesKeepTheirRecords_data();
    void namesakesKeepTheirRecords();
    void refusedFileBoxKeepsTheGame();
    void loopingAccessFileLeavesTheWindowRunning();
    void photoFolderAndSquarePhotos_data();
    void photoFolderAndSquarePhotos();
};

void ClassBookTest::readingTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");  // shown and saved
    QTest::addColumn<bool>("refused");

    QTest::newRow("hiragana") << "みお"
                              << "みお" << false;
    QTest::newRow("katakana, kept as hiragana") << "ミオ"
                                                << "みお" << false;
    QTest::newRow("half-width katakana") << "ﾐｵ"
                                         << "みお" << false;
    QTest::newRow("kanji refused") << "美桜"
                                   << "" << true;
    QTest::newRow("Latin letters refused") << "mio"
                                           << "" << true;
    QTest::newRow("over 24 characters refused") << QString(25, QChar(u'あ')) << "" << true;
}

void ClassBookTest::readingTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, refused);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        ClassBookWindow* book = openBook(window);
        QVERIFY(book);
        QVERIFY(book->isModal());
        QCOMPARE(listCell(*book, 0, kReadingColumn)->text(), QStringLiteral("はると"));
        listCell(*book, 1, kReadingColumn)->setText(typed);  // 美桜
        QCOMPARE(listCell(*book, 1, kReadingColumn)->text(), kept);
        QCOMPARE(fixture.messages, refused ? QStringList{store::badReadingMessage()} : QStringList{});
        QCOMPARE(fixture.titles, refused ? QStringList{QStringLiteral("入力エラー")} : QStringList{});
        book->close();
        endRoster(window);
    }
    const std::optional<store::RosterRows> rows = storedRows(fixture.path());
    QVERIFY(rows);
    QCOMPARE(rows->readings[0], QStringLiteral("はると"));
    QCOMPARE(rows->readings[1], kept);
}

void ClassBookTest::readingFollowsItsName_data()
{
    QTest::addColumn<QString>("change");   // what happens to row 0 in the roster window
    QTest::addColumn<QString>("reading");  // row 0's reading saved
    QTest::addColumn<bool>("listed");      // row 0 in the book: an empty row is not
    QTest::newRow("name kept") << "none"
                               << "はると" << true;
    QTest::newRow("name typed over") << "retype"
                                     << "" << true;
    QTest::newRow("クリアー") << "clear"
                              << "" << false;
}

void ClassBookTest::readingFollowsItsName()
{
    QFETCH(QString, change);
    QFETCH(QString, reading);
    QFETCH(bool, listed);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        if (change == u"retype")
            control<QLineEdit>(window, QStringLiteral("Text1_0"))->setText(QStringLiteral("大翔"));
        else if (change == u"clear")
            control<QPushButton>(window, QStringLiteral("Command5"))->click();
        ClassBookWindow* book = openBook(window);
        QTableWidgetItem* cell = listCell(*book, 0, kReadingColumn);
        QCOMPARE(cell != nullptr, listed);
        if (cell)
            QCOMPARE(cell->text(), reading);
        book->close();
        endRoster(window);
    }
    const std::optional<store::RosterRows> rows = storedRows(fixture.path());
    QVERIFY(rows);
    QCOMPARE(rows->readings[0], reading);
}

// A heading clicked sorts the rounds by its column, stably; the time's
// heading sorts by the minute shown, newest first on opening, and rounds of
// the same minute keep the order they were played in.
void ClassBookTest::roundsSortAsClicked()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    const QDateTime monday(QDate(2025, 4, 7), QTime(9, 0));
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        // Winners 陽翔, 蓮, 美桜, 蓮; the last two within one minute.
        const int winners[] = {0, 2, 1, 2};
        const QDateTime played[] = {monday, monday.addDays(1), monday.addDays(2), monday.addDays(2).addSecs(20)};
        for (int n = 0; n < 4; ++n) {
            picker::RoundRecord round;
            round.playedAt = played[n];
            round.candidates = {picker::RoundCandidate{"陽翔", 0}, {"美桜", 1}, {"蓮", 2}};
            round.winningLane = winners[n] + 1;
            QVERIFY(store.recordRound(round));
        }
    }
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    ClassBookWindow* book = openBook(window);
    control<QTabWidget>(*book, QStringLiteral("tabs"))->setCurrentIndex(1);
    auto* view = control<QTableView>(*book, QStringLiteral("rounds"));
    const auto shown = [book] {
        QStringList rows;
        for (const QStringList& fields : book->roundsCsv().mid(1))
            rows << fields.first().mid(5) + QLatin1Char(' ') + fields.at(9);  // MM/dd HH:mm:ss, the winner
        return rows;
    };
    const QStringList newestFirst{"04/09 09:00:20 蓮", "04/09 09:00:00 美桜", "04/08 09:00:00 蓮",
                                  "04/07 09:00:00 陽翔"};
    QCOMPARE(shown(), newestFirst);
    // The winning car stands out.
    QCOMPARE(view->model()->index(0, 3).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 192, 192));
    QVERIFY(!view->model()->index(0, 1).data(Qt::BackgroundRole).isValid());

    const auto clickHeading = [view](int column) {
        QHeaderView* header = view->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeading(4);  // 当たった人: 美桜（2） before 蓮（3） before 陽翔（1）, by their text
    const QStringList byWinner = shown();
    QCOMPARE(byWinner.size(), 4);
    const QString firstWinner = view->model()->index(0, 4).data().toString();
    for (int row = 1; row < 4; ++row)
        QVERIFY(firstWinner <= view->model()->index(row, 4).data().toString());
    // The two rounds of 蓮 in the order they were before the click.
    QVERIFY(byWinner.indexOf("04/09 09:00:20 蓮") < byWinner.indexOf("04/08 09:00:00 蓮"));
    clickHeading(0);
    clickHeading(0);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QStringList minutes;
    for (int row = 0; row < 4; ++row)
        minutes << view->model()->index(row, 0).data().toString();
    QCOMPARE(minutes, QStringList({"2025/04/09 09:00", "2025/04/09 09:00", "2025/04/08 09:00", "2025/04/07 09:00"}));
    book->close();
    endRoster(window);
}

void ClassBookTest::roundsInTheBook()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    const QDateTime monday(QDate(2025, 4, 7), QTime(9, 0));
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        // 美桜 wins twice, 蓮 once; the first and the third round began a cycle.
        const int winners[] = {1, 2, 1};
        for (int n = 0; n < 3; ++n) {
            picker::RoundRecord round;
            round.playedAt = monday.addDays(n);
            round.startsCycle = n != 1;
            round.candidates = {picker::RoundCandidate{"陽翔", 0}, {"美桜", 1}, {"蓮", 2}};
            round.winningLane = winners[n] + 1;
            QVERIFY(store.recordRound(round));
        }
    }

    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    ClassBookWindow* book = openBook(window);
    QCOMPARE(listCell(*book, 1, 3)->data(Qt::DisplayRole).toInt(), 2);
    QCOMPARE(listCell(*book, 2, 3)->data(Qt::DisplayRole).toInt(), 1);
    QCOMPARE(listCell(*book, 0, 3)->data(Qt::DisplayRole).toInt(), 0);
    QCOMPARE(listCell(*book, 1, 4)->text(), QStringLiteral("2025/04/09 09:00"));
    // Turns owed in this cycle: 陽翔 carries the one of the first cycle.
    QCOMPARE(listCell(*book, 0, 5)->text(), QStringLiteral("あと2回"));
    QCOMPARE(listCell(*book, 1, 5)->text(), QStringLiteral("当たった"));
    QCOMPARE(listCell(*book, 2, 5)->text(), QStringLiteral("あと1回"));  // 蓮 won before this cycle

    // Sorted by wins, most first; the CSV follows what is shown.
    auto* list = control<QTableWidget>(*book, QStringLiteral("list"));
    list->sortByColumn(3, Qt::DescendingOrder);
    const QList<QStringList> listCsv = book->listCsv();
    // The four named rows only: the empty ones are no one's.
    QCOMPARE(list->rowCount(), 4);
    QCOMPARE(listCsv.size(), 1 + 4);
    QCOMPARE(listCsv[1], (QStringList{"2", "美桜", "", "2", "2025/04/09 09:00", "当たった"}));
    QCOMPARE(listCsv[2].mid(0, 4), (QStringList{"3", "蓮", "", "1"}));

    // The rounds, newest first, saved where the teacher chooses.
    control<QTabWidget>(*book, QStringLiteral("tabs"))->setCurrentIndex(1);
    const QAbstractItemModel* rounds = control<QTableView>(*book, QStringLiteral("rounds"))->model();
    QCOMPARE(rounds->rowCount(), 3);
    QCOMPARE(rounds->index(0, 0).data().toString(), QStringLiteral("2025/04/09 09:00"));
    QCOMPARE(rounds->index(0, 4).data().toString(), QStringLiteral("美桜（2）"));
    const QString csvPath = fixture.path() + QStringLiteral("/rounds.csv");
    QString offered;
    book->setSaveFileChooser([&](QWidget*, const QString& suggested) {
        offered = suggested;
        return csvPath;
    });
    control<QPushButton>(*book, QStringLiteral("saveCsv"))->click();
    QCOMPARE(offered, QDir(fixture.path()).filePath(QStringLiteral("きろく.csv")));
    const QByteArray csv = fileBytes(csvPath);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF日時,赤い車の番号,赤い車の名前,"));
    QVERIFY2(csv.contains("\r\n2025/04/09 09:00:00,1,陽翔,2,美桜,3,蓮,黄色い車,2,美桜,当たり\r\n2025/04/08"),
             csv.constData());
    // Saved again on a full disk: the teacher is told, and the file is as it was.
    {
        const FileSizeLimit fullDisk(16);  // bytes
        control<QPushButton>(*book, QStringLiteral("saveCsv"))->click();
    }
    QCOMPARE(fixture.messages.size(), 1);
    QVERIFY2(fixture.messages.takeFirst().contains(QStringLiteral("空きが足りません")), "");
    QCOMPARE(fileBytes(csvPath), csv);

    // Cleared only once the teacher says yes, and with them the cycle.
    QStringList asked;
    bool answer = false;
    book->setConfirmation([&](QWidget*, const QString& question) {
        asked << question;
        return answer;
    });
    auto* clear = control<QPushButton>(*book, QStringLiteral("clearRounds"));
    clear->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(rounds->rowCount(), 3);
    QVERIFY(store::storeBackups(fixture.storePath()).isEmpty());
    QVERIFY(fixture.messages.isEmpty());

    // Yes, but no backup can be made: the rounds stay, and the teacher is told.
    answer = true;
    {
        const FileSizeLimit fullDisk(1024);  // bytes; a store's first page is 4096
        clear->click();
    }
    QCOMPARE(rounds->rowCount(), 3);
    QCOMPARE(fixture.messages.size(), 1);
    QVERIFY2(fixture.messages.first().endsWith(QStringLiteral("\nきろくは消していません。")),
             qPrintable(fixture.messages.first()));
    QVERIFY(store::storeBackups(fixture.storePath()).isEmpty());

    clear->click();
    // The new record begins with its clearing.
    QCOMPARE(rounds->rowCount(), 1);
    QCOMPARE(rounds->index(0, 5).data().toString(), QStringLiteral("きろくを消した"));
    QCOMPARE(listCell(*book, 1, 3)->data(Qt::DisplayRole).toInt(), 0);
    QCOMPARE(listCell(*book, 1, 5)->text(), QString());
    QVERIFY(!clear->isEnabled());
    QCOMPARE(fixture.messages.size(), 1);
    const QStringList backups = store::storeBackups(fixture.storePath());
    QCOMPARE(backups.size(), 1);
    QTemporaryDir restoredFolder;
    const std::unique_ptr<RosterStore> restored = restoredStore(backups.first(), restoredFolder);
    QVERIFY(restored);
    QCOMPARE(restored->rounds().size(), 3);

    RosterStore other(fixture.path());
    book->close();
    endRoster(window);
    QVERIFY(other.load());
    QCOMPARE(other.rounds().size(), 1);
    QCOMPARE(other.rounds().first().end, picker::RoundEnd::Cleared);
    QVERIFY(other.chainCheck().whole());
    QCOMPARE(storedSetting(fixture.storePath(), store::kCycleStartSetting), QStringList());
}

// Years of rounds go into the book's table a page at a time, the window
// taking events between: it opens at once with every row counted, its CSV
// holds every round newest first whenever it is saved, and once filled the
// table is sorted newest first as a short one is.
void ClassBookTest::manyRoundsShowAtOnce()
{
    constexpr int kRounds = 4500;
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        QList<picker::RoundRecord> rounds;
        for (int n = 0; n < kRounds; ++n) {
            picker::RoundRecord round;
            round.playedAt = QDateTime(QDate(2025, 4, 7), QTime(9, 0)).addSecs(60 * n);
            round.candidates = {picker::RoundCandidate{"陽翔", 0}, {"美桜", 1}, {"蓮", 2}};
            round.winningLane = 1 + n % 3;
            rounds << round;
        }
        QVERIFY(store.recordRounds(rounds));
    }
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    ClassBookWindow* book = openBook(window);
    // Every round is there at once, newest first, though only the rows on
    // the screen have their texts made.
    auto* rounds = control<QTableView>(*book, QStringLiteral("rounds"));
    QCOMPARE(rounds->model()->rowCount(), kRounds);
    QCOMPARE(rounds->model()->index(0, 0).data().toString(), QStringLiteral("2025/04/10 11:59"));
    QCOMPARE(rounds->model()->index(kRounds - 1, 0).data().toString(), QStringLiteral("2025/04/07 09:00"));
    const QList<QStringList> csv = book->roundsCsv();
    QCOMPARE(csv.size(), 1 + kRounds);
    QCOMPARE(csv[1][0], QStringLiteral("2025/04/10 11:59:00"));
    QCOMPARE(csv.last()[0], QStringLiteral("2025/04/07 09:00:00"));
    book->close();
    endRoster(window);
}

void ClassBookTest::importThroughTheBook_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("confirm");     // "この名簿にする", else "やめる"
    QTest::addColumn<QString>("refusal");  // of the file as a whole

    // Three rows to write, one with a photo that is not there and one whose
    // reading is left out; one refused.
    const QByteArray list = "名前,よみがな,写真\r\n"
                            "佐藤　健,サトウ　ケン,photos/sato.jpg\r\n"
                            "田中　愛,たなか　あい,missing.jpg\r\n"
                            ",あ,\r\n"
                            "高橋,takahashi,\r\n";
    QTest::newRow("この名簿にする") << list << true << "";
    QTest::newRow("やめる") << list << false << "";
    QTest::newRow("no name column") << QByteArray("よみ,写真\r\nさとう,a.jpg\r\n") << true
                                    << "見出しの行に「名前」（または「姓」と「名」）の列がありません。";
}

void ClassBookTest::importThroughTheBook()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, confirm);
    QFETCH(QString, refusal);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    const std::optional<store::RosterRows> before = storedRows(fixture.path());
    QVERIFY(QDir(fixture.path()).mkpath(QStringLiteral("photos")));
    QFile photo(fixture.path() + QStringLiteral("/photos/sato.jpg"));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.close();
    const QString listPath = fixture.path() + QStringLiteral("/名簿.csv");
    QFile listFile(listPath);
    QVERIFY(listFile.open(QIODevice::WriteOnly) && listFile.write(file) == file.size());
    listFile.close();
    const QByteArray storeBefore = fileBytes(fixture.storePath());

    store::RosterRows imported;
    imported.names[0] = QStringLiteral("佐藤　健");
    imported.readings[0] = QStringLiteral("さとう　けん");
    imported.pictures[0] = QStringLiteral("photos/sato.jpg");
    imported.names[1] = QStringLiteral("田中　愛");
    imported.readings[1] = QStringLiteral("たなか　あい");
    imported.pictures[1] = QStringLiteral("missing.jpg");
    imported.names[2] = QStringLiteral("高橋");
    const bool replaced = confirm && refusal.isEmpty();
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        control<QPushButton>(window, QStringLiteral("Command3"))->click();  // すべてにチェック
        ClassBookWindow* book = openBook(window);
        QString offered;
        book->setClassListChooser([&](QWidget*, const QString& folder) {
            offered = folder;
            return listPath;
        });
        QStringList shownRows, shownRefused;
        QByteArray storeWhileShown;
        bool previewed = false;
        book->setPreviewRunner([&](classlist::ClassListPreview& preview) {
            previewed = true;
            shownRows = tableRows(control<QTableWidget>(preview, QStringLiteral("rows")));
            shownRefused = tableRows(control<QTableWidget>(preview, QStringLiteral("refused")));
            storeWhileShown = fileBytes(fixture.storePath());
            control<QPushButton>(preview, confirm ? QStringLiteral("confirm") : QStringLiteral("cancel"))->click();
            return preview.result() == QDialog::Accepted;
        });
        control<QPushButton>(*book, QStringLiteral("importRoster"))->click();

        QCOMPARE(offered, fixture.path());
        QCOMPARE(previewed, refusal.isEmpty());
        QCOMPARE(fixture.messages, refusal.isEmpty() ? QStringList{} : QStringList{refusal});
        QCOMPARE(fixture.titles, refusal.isEmpty() ? QStringList{} : QStringList{QStringLiteral("読み込みエラー")});
        if (previewed) {
            QCOMPARE(storeWhileShown, storeBefore);
            QCOMPARE(shownRows,
                     (QStringList{"1|佐藤　健|さとう　けん|photos/sato.jpg|",
                                  "2|田中　愛|たなか　あい|" + imported.pictures[1]
                                      + "|写真のファイルが見つかりません（missing.jpg）",
                                  "3|高橋|||よみがな「takahashi」は入れずに、名前だけ入れます（"
                                      + store::badReadingMessage() + "）"}));
            QCOMPARE(shownRefused, (QStringList{"4行目||名前がありません"}));
        }

        // The roster window and the book show what the store holds now.
        const store::RosterRows shown = replaced ? imported : *before;
        QCOMPARE(storedRows(fixture.path()), std::optional(shown));
        for (int row = 0; row < store::kRosterRows; ++row) {
            const QString index = QString::number(row);
            QCOMPARE(control<QLineEdit>(window, "Text1_" + index)->text(), shown.names[row]);
            QCOMPARE(control<QLineEdit>(window, "Text2_" + index)->text(), shown.pictures[row]);
            // The book lists the rows with a name, and only those.
            QTableWidgetItem* name = listCell(*book, row, 1);
            QCOMPARE(name != nullptr, !shown.names[row].isEmpty());
            if (name) {
                QCOMPARE(name->text(), shown.names[row]);
                QCOMPARE(listCell(*book, row, kReadingColumn)->text(), shown.readings[row]);
            }
            QCOMPARE(control<QCheckBox>(window, "Check1_" + index)->isChecked(), !replaced && row < 4);
        }
        const QStringList backups = store::storeBackups(fixture.storePath());
        QCOMPARE(backups.size(), replaced ? 1 : 0);
        if (replaced) {
            QTemporaryDir restoredFolder;
            const std::unique_ptr<RosterStore> restored = restoredStore(backups.first(), restoredFolder);
            QVERIFY(restored);
            QCOMPARE(restored->load(), before);
        } else {
            QCOMPARE(fileBytes(fixture.storePath()), storeBefore);
        }
        book->close();
        endRoster(window);
    }
    // The roster window's own save keeps what it shows.
    QCOMPARE(storedRows(fixture.path()), std::optional(replaced ? imported : *before));
}

// Children with the same name keep their record at an import: by the ID
// column of an exported roster, else by name and reading, namesakes by their
// order among themselves in the list and in the roster. A list with more of
// a name than the roster had keeps the ones it can and says which rows come
// in new; the preview says which rows are namesakes, as the roster does.
// The roster: rows as "name/reading", each having won as often as its
// number in `wins`; the list: its lines under "名前,よみ,ID", "#k" standing
// for the lasting number of the roster's row k.
void ClassBookTest::namesakesKeepTheirRecords_data()
{
    QTest::addColumn<QStringList>("roster");
    QTest::addColumn<QList<int>>("wins");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QList<int>>("expected");      // each row's wins after the import
    QTest::addColumn<QList<int>>("newRows");       // rows the preview says come in new
    QTest::addColumn<QList<int>>("namesakeRows");  // rows it says 同じ名前が2人います of

    const QStringList same{"佐藤　陽翔/はると", "鈴木　蓮/れん", "佐藤　陽翔/はると"};
    const QStringList unread{"佐藤　陽翔/", "鈴木　蓮/", "佐藤　陽翔/"};
    QTest::newRow("same reading, same order")
        << same << QList<int>{2, 1, 3} << QStringList{"佐藤　陽翔,はると,", "鈴木　蓮,れん,", "佐藤　陽翔,はると,"}
        << QList<int>{2, 1, 3} << QList<int>{} << QList<int>{0, 2};
    QTest::newRow("same reading, another order")
        << same << QList<int>{2, 1, 3} << QStringList{"鈴木　蓮,れん,", "佐藤　陽翔,はると,", "佐藤　陽翔,はると,"}
        << QList<int>{1, 2, 3} << QList<int>{} << QList<int>{1, 2};
    QTest::newRow("no reading, another order")
        << unread << QList<int>{2, 1, 3} << QStringList{"佐藤　陽翔,,", "佐藤　陽翔,,", "鈴木　蓮,,"}
        << QList<int>{2, 3, 1} << QList<int>{} << QList<int>{0, 1};
    QTest::newRow("readings given to namesakes who had none")
        << unread << QList<int>{2, 1, 3} << QStringList{"佐藤　陽翔,はると,", "鈴木　蓮,れん,", "佐藤　陽翔,ひなと,"}
        << QList<int>{2, 1, 3} << QList<int>{} << QList<int>{0, 2};
    QTest::newRow("different readings tell them apart")
        << QStringList{"佐藤　陽翔/はると", "佐藤　陽翔/ひなと"} << QList<int>{2, 1}
        << QStringList{"佐藤　陽翔,ひなと,", "佐藤　陽翔,はると,"} << QList<int>{1, 2} << QList<int>{}
        << QList<int>{0, 1};
    QTest::newRow("by ID, swapped") << same << QList<int>{2, 1, 3}
                                    << QStringList{"佐藤　陽翔,はると,#2", "鈴木　蓮,れん,#1", "佐藤　陽翔,はると,#0"}
                                    << QList<int>{3, 1, 2} << QList<int>{} << QList<int>{0, 2};
    QTest::newRow("an ID of someone else is not taken")
        << same << QList<int>{2, 1, 3} << QStringList{"鈴木　蓮,れん,#0", "佐藤　陽翔,はると,#1", "佐藤　陽翔,はると,"}
        << QList<int>{1, 2, 3} << QList<int>{} << QList<int>{1, 2};
    QTest::newRow("two where there was one")
        << QStringList{"佐藤　陽翔/はると", "鈴木　蓮/れん"} << QList<int>{2, 1}
        << QStringList{"佐藤　陽翔,はると,", "佐藤　陽翔,はると,", "鈴木　蓮,れん,"} << QList<int>{2, 0, 1}
        << QList<int>{1} << QList<int>{0, 1};
}

void ClassBookTest::namesakesKeepTheirRecords()
{
    QFETCH(QStringList, roster);
    QFETCH(QList<int>, wins);
    QFETCH(QStringList, list);
    QFETCH(QList<int>, expected);
    QFETCH(QList<int>, newRows);
    QFETCH(QList<int>, namesakeRows);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    std::array<std::int64_t, store::kRosterRows> persons{};
    {
        RosterStore store(fixture.path());
        QVERIFY(store.load());
        store::RosterRows rows;
        for (int row = 0; row < roster.size(); ++row) {
            rows.names[row] = roster[row].section(u'/', 0, 0);
            rows.readings[row] = roster[row].section(u'/', 1);
        }
        QVERIFY(store.commit(rows));
        persons = store.persons();
        for (int row = 0; row < roster.size(); ++row) {
            for (int win = 0; win < wins[row]; ++win) {
                picker::RoundRecord round;
                round.playedAt = QDateTime::currentDateTime();
                round.candidates = {picker::RoundCandidate{rows.names[row], row, persons[row]},
                                    {QStringLiteral("X"), 30},
                                    {QStringLiteral("Y"), 31}};
                QVERIFY(store.recordRound(round));
            }
        }
    }
    QByteArray file = "名前,よみ,ID\r\n";
    for (QString line : list) {
        for (int row = 0; row < roster.size(); ++row)
            line.replace(QStringLiteral("#%1").arg(row), QString::number(persons[row]));
        file += line.toUtf8() + "\r\n";
    }
    const QString listPath = fixture.path() + QStringLiteral("/名簿.csv");
    QFile listFile(listPath);
    QVERIFY(listFile.open(QIODevice::WriteOnly) && listFile.write(file) == file.size());
    listFile.close();

    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        ClassBookWindow* book = openBook(window);
        book->setClassListChooser([&](QWidget*, const QString&) { return listPath; });
        QList<int> saidNew;
        QList<int> saidNamesakes;
        book->setPreviewRunner([&](classlist::ClassListPreview& preview) {
            const auto* rows = control<QTableWidget>(preview, QStringLiteral("rows"));
            for (int row = 0; row < rows->rowCount(); ++row) {
                if (rows->item(row, 4)->text().contains(QStringLiteral("新しい人として入れます")))
                    saidNew << row;
                if (rows->item(row, 4)->text().contains(QStringLiteral("同じ名前が2人います")))
                    saidNamesakes << row;
            }
            control<QPushButton>(preview, QStringLiteral("confirm"))->click();
            return true;
        });
        control<QPushButton>(*book, QStringLiteral("importRoster"))->click();
        QCOMPARE(saidNew, newRows);
        QCOMPARE(saidNamesakes, namesakeRows);
        QVERIFY(fixture.messages.isEmpty());
        book->close();
        endRoster(window);
    }
    RosterStore store(fixture.path());
    QVERIFY(store.load());
    QList<int> shown;
    for (int row = 0; row < list.size(); ++row)
        shown << turns::winsOf(store.rounds(), store.persons()[row]).times;
    QCOMPARE(shown, expected);
}

// The box of a refused file comes up as the file dialog closes, before any
// window is active again; closing it must leave the game running.
void ClassBookTest::refusedFileBoxKeepsTheGame()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    app::setErrorHandler({});  // the real box
    const QString listPath = fixture.path() + QStringLiteral("/empty.csv");
    QFile listFile(listPath);
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    listFile.close();

    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    window.show();
    ClassBookWindow* book = openBook(window);
    book->setClassListChooser([&](QWidget*, const QString&) {
        // What a closing file dialog leaves; Qt 6.8 deprecates the call, and
        // no other one makes no window active.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(nullptr);
        QT_WARNING_POP
        return listPath;
    });
    QString boxText;
    QWidget* boxParent = nullptr;
    bool boxEndsProgram = true;  // as the last window closed
    const auto watching = whenModal<QMessageBox>([&](QMessageBox* box) {
        boxText = box->text();
        boxParent = box->parentWidget();
        boxEndsProgram = box->testAttribute(Qt::WA_QuitOnClose);
        box->button(QMessageBox::Ok)->click();
    });
    control<QPushButton>(*book, QStringLiteral("importRoster"))->click();
    QCOMPARE(boxText, QStringLiteral("ファイルが空です。"));
    QCOMPARE(boxParent, book);
    QVERIFY(!boxEndsProgram);
    QVERIFY(book->isVisible());
    book->close();
    app::setErrorHandler([&](const QString& text, const QString&) { fixture.messages << text; });
    endRoster(window);
}

// An Access file whose long text leads back to itself, through 読み込み: the
// read runs off the window thread, the window's timers running meanwhile,
// and the file is refused as damaged; the roster stays.
void ClassBookTest::loopingAccessFileLeavesTheWindowRunning()
{
    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    const std::optional<store::RosterRows> before = storedRows(fixture.path());
    QVERIFY(before);
    const QString listPath = fixture.path() + QStringLiteral("/名簿.mdb");
    QStringList names(store::kRosterRows), photos(store::kRosterRows);
    names[0] = QStringLiteral("田中");
    const jetfixture::Table looping{
        jetfixture::kNamesTable, jetfixture::rosterColumns(QStringLiteral("hito")), {names}, true, true};
    QVERIFY(writeFile(
        listPath,
        jetfixture::jetFile(
            jetfixture::Format::Jet4,
            {looping, {jetfixture::kPicturesTable, jetfixture::rosterColumns(QStringLiteral("gazo")), {photos}}})));

    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    window.show();
    ClassBookWindow* book = openBook(window);
    book->setClassListChooser([&](QWidget*, const QString&) { return listPath; });
    bool previewed = false;
    book->setPreviewRunner([&](classlist::ClassListPreview&) { return previewed = true; });
    bool ticked = false, tickedBeforeTheBox = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    app::setErrorHandler([&](const QString& text, const QString&) {
        tickedBeforeTheBox = ticked;
        fixture.messages << text;
    });
    control<QPushButton>(*book, QStringLiteral("importRoster"))->click();

    QVERIFY(tickedBeforeTheBox);
    QCOMPARE(fixture.messages,
             QStringList{
                 QStringLiteral("「%1」は壊れているか、途中で切れています。").arg(QDir::toNativeSeparators(listPath))});
    QVERIFY(!previewed);
    // A note "読み込み中…", had the read taken long, closed once it ended.
    const auto* note = book->findChild<QLabel*>(QStringLiteral("savingNote"));
    QVERIFY(!note || !note->isVisible());
    book->close();
    endRoster(window);
    QCOMPARE(storedRows(fixture.path()), before);
}

namespace {

// A photo `width` pixels wide in bands of colour from the top, each of
// `bands` a colour and its height in pixels.
QImage bandedPhoto(int width, const QList<std::pair<QColor, int>>& bands)
{
    int height = 0;
    for (const auto& band : bands)
        height += band.second;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    int top = 0;
    for (const auto& [colour, bandHeight] : bands) {
        painter.fillRect(0, top, width, bandHeight, colour);
        top += bandHeight;
    }
    return image;
}

// Whether the picture at `path` is a 1024-pixel square of `colour` all over
// (its corners and its centre within JPEG's error).
bool isSquareOf(const QString& path, const QColor& colour)
{
    const QImage image(path);
    if (image.size() != QSize(1024, 1024))
        return false;
    for (const QPoint at : {QPoint(8, 8), QPoint(1015, 8), QPoint(512, 512), QPoint(8, 1015), QPoint(1015, 1015)}) {
        const QColor seen = image.pixelColor(at);
        if (std::abs(seen.red() - colour.red()) > 16 || std::abs(seen.green() - colour.green()) > 16
            || std::abs(seen.blue() - colour.blue()) > 16)
            return false;
    }
    return true;
}

}  // namespace

// "写真のフォルダ…" in the preview looks for a Jet roster's photos again
// under the folder chosen: the counts, the rows and what is written follow.
// "写真を正方形に取り込む", ticked, takes each photo found in as a 1024 square
// in the class's photos/ once the roster is written, the square the reels
// show (of a tall photo its upper part), and leaves the photo itself alone;
// a photo that cannot be read keeps its path, with a remark. Cancelled,
// nothing is taken in.
void ClassBookTest::photoFolderAndSquarePhotos_data()
{
    QTest::addColumn<bool>("square");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("paths") << false << true;
    QTest::newRow("square photos") << true << true;
    QTest::newRow("square photos, やめる") << true << false;
}

void ClassBookTest::photoFolderAndSquarePhotos()
{
    QFETCH(bool, square);
    QFETCH(bool, confirm);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    prepareClass(fixture.path());
    const std::optional<store::RosterRows> before = storedRows(fixture.path());
    QTemporaryDir elsewhere;  // the files brought from the Windows PC
    QVERIFY(elsewhere.isValid());
    const QString old = QDir(elsewhere.path()).absolutePath();
    // 田中's photo is tall: the reels show its red part, from row 70, where a
    // portrait's eye line (row 120) comes to the middle; 佐藤's is wide: its
    // white middle.
    const QString tanaka = old + QStringLiteral("/pics/写真/tanaka.png");
    const QString sato = old + QStringLiteral("/写真/sato.png");
    const QString broken = old + QStringLiteral("/写真/broken.jpg");
    QVERIFY(QDir().mkpath(QFileInfo(tanaka).absolutePath()) && QDir().mkpath(QFileInfo(sato).absolutePath()));
    QVERIFY(bandedPhoto(100, {{Qt::green, 70}, {Qt::red, 100}, {Qt::blue, 230}}).save(tanaka, "PNG"));
    QImage wide = bandedPhoto(200, {{Qt::white, 100}});
    {
        QPainter painter(&wide);
        painter.fillRect(0, 0, 50, 100, Qt::black);
        painter.fillRect(150, 0, 50, 100, Qt::black);
    }
    QVERIFY(wide.save(sato, "PNG"));
    QVERIFY(writeFile(broken, "not a photo"));
    const QByteArray tanakaBytes = fileBytes(tanaka), satoBytes = fileBytes(sato);

    QStringList names(41), photos(41);
    names[0] = QStringLiteral("田中 太郎");
    photos[0] = QStringLiteral("C:\\写真\\tanaka.png");
    names[1] = QStringLiteral("佐藤");
    photos[1] = QStringLiteral("C:\\写真\\sato.png");
    names[2] = QStringLiteral("鈴木");
    photos[2] = QStringLiteral("C:\\写真\\nobody.jpg");
    names[3] = QStringLiteral("伊藤");
    photos[3] = QStringLiteral("C:\\写真\\broken.jpg");
    const QString listPath = old + QStringLiteral("/名簿.mdb");
    QVERIFY(writeFile(listPath, jetfixture::rosterFile(jetfixture::Format::Jet4, names, photos)));

    store::RosterRows imported;
    imported.names[0] = QStringLiteral("田中　太郎");
    imported.names[1] = QStringLiteral("佐藤");
    imported.names[2] = QStringLiteral("鈴木");
    imported.names[3] = QStringLiteral("伊藤");
    imported.pictures[0] = square ? QStringLiteral("photos/田中_太郎.jpg") : tanaka;
    imported.pictures[1] = square ? QStringLiteral("photos/佐藤.jpg") : sato;
    imported.pictures[3] = broken;
    const QString missing = QStringLiteral("写真が見つかりません（C:\\写真\\%1）");
    {
        RosterWindow window(fixture.path(), {}, [](auto&&...) {});
        ClassBookWindow* book = openBook(window);
        book->setClassListChooser([&](QWidget*, const QString&) { return listPath; });
        QString countsBefore, countsAfter, offered;
        QStringList rowsBefore, rowsAfter;
        bool tickedAtFirst = true;
        book->setPreviewRunner([&](classlist::ClassListPreview& preview) {
            countsBefore = control<QLabel>(preview, QStringLiteral("photoCounts"))->text();
            rowsBefore = tableRows(control<QTableWidget>(preview, QStringLiteral("rows")));
            preview.setFolderChooser([&](QWidget*, const QString& start) {
                offered = start;
                return old + QStringLiteral("/pics");
            });
            control<QPushButton>(preview, QStringLiteral("photoFolder"))->click();
            countsAfter = control<QLabel>(preview, QStringLiteral("photoCounts"))->text();
            rowsAfter = tableRows(control<QTableWidget>(preview, QStringLiteral("rows")));
            auto* squarePhotos = control<QCheckBox>(preview, QStringLiteral("squarePhotos"));
            tickedAtFirst = squarePhotos->isChecked();
            squarePhotos->setChecked(square);
            control<QPushButton>(preview, confirm ? QStringLiteral("confirm") : QStringLiteral("cancel"))->click();
            return preview.result() == QDialog::Accepted;
        });
        control<QPushButton>(*book, QStringLiteral("importRoster"))->click();

        QCOMPARE(offered, old);
        QVERIFY(!tickedAtFirst);
        QCOMPARE(countsBefore, QStringLiteral("写真：見つかった2人、候補が2つ以上0人、見つからない2人"));
        QCOMPARE(rowsBefore,
                 (QStringList{"1|田中　太郎|||" + missing.arg("tanaka.png"), "2|佐藤||" + sato + "|",
                              "3|鈴木|||" + missing.arg("nobody.jpg"), "4|伊藤||" + broken + "|"}));
        QCOMPARE(countsAfter,
                 QStringLiteral("写真：見つかった3人、候補が2つ以上0人、見つからない1人\n（「%1」の中も探しました）")
                     .arg(QDir::toNativeSeparators(old + QStringLiteral("/pics"))));
        QCOMPARE(rowsAfter,
                 (QStringList{"1|田中　太郎||" + tanaka + "|", "2|佐藤||" + sato + "|",
                              "3|鈴木|||" + missing.arg("nobody.jpg"), "4|伊藤||" + broken + "|"}));
        const store::RosterRows shown = confirm ? imported : *before;
        for (int row = 0; row < store::kRosterRows; ++row)
            QCOMPARE(control<QLineEdit>(window, "Text2_" + QString::number(row))->text(), shown.pictures[row]);
        book->close();
        endRoster(window);
    }
    QCOMPARE(storedRows(fixture.path()), std::optional(confirm ? imported : *before));
    QCOMPARE(store::storeBackups(fixture.storePath()).size(), confirm ? 1 : 0);
    QCOMPARE(fixture.messages,
             square && confirm
                 ? QStringList{QStringLiteral(
                                   "伊藤: 写真「%1」を正方形にできないので、そのまま入れました（写真として読めません）")
                                   .arg(broken)}
                 : QStringList{});
    QCOMPARE(QDir(fixture.path()).exists(QStringLiteral("photos")), square && confirm);
    if (square && confirm) {
        QCOMPARE(QDir(fixture.path() + QStringLiteral("/photos")).entryList(QDir::Files),
                 (QStringList{"佐藤.jpg", "田中_太郎.jpg"}));
        QVERIFY(isSquareOf(fixture.path() + QStringLiteral("/photos/田中_太郎.jpg"), Qt::red));
        QVERIFY(isSquareOf(fixture.path() + QStringLiteral("/photos/佐藤.jpg"), Qt::white));
    }
    QCOMPARE(fileBytes(tanaka), tanakaBytes);
    QCOMPARE(fileBytes(sato), satoBytes);
}

ERABOTA_TEST_MAIN_96DPI(ClassBookTest)

#include "test_classbook.moc"
