/*
 * Shows a class's roster and its record of rounds as two tabbed tables, with buttons to export the
 * visible table as CSV, read in a new roster, take back the latest win or clear the record. Names
 * and readings come from m_rows, while counts, times and rounds come from the store; fillList()
 * and fillRounds() rebuild the tables from these. An edited reading goes into m_rows and out
 * through a callback. Changes to the store run through app::offWindowThread(), and the tables are
 * refilled only after they succeed. RoundsModel points into the store's own list of rounds, so it
 * has to be shown anew after that list changes.
 */
#include "classbookwindow.h"

#include "app/accessibility.h"
#include "app/fonts.h"
#include "app/frame.h"
#include "app/offthreadsave.h"
#include "app/scaledlayout.h"
#include "app/twips.h"
#include "classlist/booksize.h"
#include "classlist/classlist.h"
#include "classlist/classlistpreview.h"
#include "classlist/exporttarget.h"
#include "classlist/rostertransfer.h"
#include "store/reading.h"
#include "store/storebackup.h"
#include "turns/fairturns.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QAbstractTableModel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace classbook {

using classlist::ClassList;
using classlist::ClassListNote;
using classlist::ClassListPreview;
using classlist::kBookFontPt;
using classlist::kBookHeightTwips;
using classlist::kBookWidthTwips;
using classlist::readClassListInBackground;
using classlist::replaceRoster;
using classlist::replaceRosterWithSquarePhotos;
using classlist::writeExportFile;
using store::backupStore;
using store::badReadingMessage;
using store::kRosterRows;
using store::normaliseReading;
using store::RosterRows;
using store::RosterStore;
using turns::FairTurns;
using turns::Wins;
using turns::winsOf;

namespace {

// The values are column indices of the roster table, so their order must match kListHeadings.
enum ListColumn { kNumberColumn, kNameColumn, kReadingColumn, kTimesColumn, kLastColumn, kCycleColumn };

// Only marked for translation here; listHeadings() translates them when called. makeTable() takes
// the number of columns from this list, so a new ListColumn needs a heading too.
const char* const kListHeadings[] = {
    QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "番号"),
    QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "名前"),
    QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "よみがな"),
    QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "当たった回数"),
    QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "最後に当たった日時"),
    QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "この回り"),
};
// Indexed by lane from 0, while RoundRecord::winningLane counts from 1: callers that start from
// the winner subtract 1.
const char* const kLaneWords[picker::RoundRecord::kLanes] = {
    QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "赤い車"),
    QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "黄色い車"),
    QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "緑の車"),
};
const QColor kWinningCar(255, 192, 192);
// A refused file's box names at most this many of its refused rows.
constexpr int kShownRefusals = 10;

QStringList listHeadings()
{
    QStringList headings;
    for (const char* heading : kListHeadings)
        headings << ClassBookWindow::tr(heading);
    return headings;
}

// The car of lane 0, 1 or 2.
QString laneWords(int lane) { return ClassBookWindow::tr(kLaneWords[lane]); }

// Names three lanes by hand, whereas RoundsModel::kColumns follows kLanes. The two must agree,
// since headerData() looks up each section up to kColumns in this list.
QStringList roundHeadings()
{
    return {
        ClassBookWindow::tr("日時"),        laneWords(0), laneWords(1), laneWords(2), ClassBookWindow::tr("当たった人"),
        ClassBookWindow::tr("どうなったか")};
}

// The reasons a round can be taken back for, as kiroku keeps them.
struct TakeBackReason {
    // The key is what takeBack() hands to the store and what reasonWords() looks up again. If one
    // were renamed, rounds already kept under the old key would show that key in place of its
    // words.
    const char* key;
    const char* words;
};
// chooseTakeBackReason() offers these in this order and uses the position of the chosen words as
// an index into this array.
const TakeBackReason kTakeBackReasons[] = {
    {"mistaken_press", QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "押しまちがい")},
    {"attendance", QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "出席のまちがい")},
    {"other", QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "その他")},
};

QString reasonWords(const QString& key)
{
    for (const TakeBackReason& reason : kTakeBackReasons) {
        if (key == QLatin1String(reason.key))
            return ClassBookWindow::tr(reason.words);
    }
    return key;  // written by another program: shown as it is
}

// How a round ended, as the list and its CSV file say it.
QString endWords(const picker::RoundRecord& round)
{
    // Tested before the end, so a round taken back says so, with its reason, whatever its end is.
    if (!round.takenBack.isEmpty())
        return ClassBookWindow::tr("とりけし（%1）").arg(reasonWords(round.takenBack));
    switch (round.end) {
    case picker::RoundEnd::Won: return ClassBookWindow::tr("当たり");
    case picker::RoundEnd::Passed: return ClassBookWindow::tr("パス");
    case picker::RoundEnd::Stopped: {
        // Indexed by the numeric value of round.step, so the order here must follow that enum, and
        // a new step needs an entry here.
        const char* const steps[] = {QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "リール"),
                                     QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "じゅんび"),
                                     QT_TRANSLATE_NOOP("classbook::ClassBookWindow", "レース")};
        return ClassBookWindow::tr("やめた（%1）").arg(ClassBookWindow::tr(steps[int(round.step)]));
    }
    case picker::RoundEnd::Cleared: return ClassBookWindow::tr("きろくを消した");
    }
    return {};
}

// Looks at the end alone and not at takenBack, so a passed round counts as having a winner.
bool hasWinner(const picker::RoundRecord& round)
{
    return round.end == picker::RoundEnd::Won || round.end == picker::RoundEnd::Passed;
}

// The newest round that reached its winner, when it can still be taken back.
const picker::RoundRecord* takeBackable(const QList<picker::RoundRecord>& rounds)
{
    // Stopped rounds and clearings are stepped over, but the search ends at the first round with a
    // winner. If that one no longer counts as won, the result is null and no older win is offered:
    // with a win, then a pass, then a stopped round, nothing can be taken back.
    for (auto round = rounds.crbegin(); round != rounds.crend(); ++round) {
        if (hasWinner(*round))
            return round->won() ? &*round : nullptr;
    }
    return nullptr;
}

// Under the rounds: those stopped early today and in the whole record, those
// passed and taken back, and whether the record is as it was kept.
QString recordSummary(const QList<picker::RoundRecord>& rounds, const store::ChainCheck& chain)
{
    // Read once, so that every round is compared with the same day even if midnight passes during
    // the loop.
    const QDate today = QDate::currentDate();
    int stoppedToday = 0, stopped = 0, passed = 0, takenBack = 0;
    for (const picker::RoundRecord& round : rounds) {
        if (round.end == picker::RoundEnd::Stopped) {
            ++stopped;
            stoppedToday += round.playedAt.date() == today ? 1 : 0;
        }
        passed += round.end == picker::RoundEnd::Passed ? 1 : 0;
        // Counted apart from the end: a round taken back adds to this number whatever its end is.
        takenBack += round.takenBack.isEmpty() ? 0 : 1;
    }
    // The chain report is filled in last, so a percent sign followed by a digit in its text is not
    // taken for a placeholder.
    return ClassBookWindow::tr("やめた回：きょう %1回、このきろく %2回　パス %3回　とりけし %4回\n%5")
        .arg(stoppedToday)
        .arg(stopped)
        .arg(passed)
        .arg(takenBack)
        .arg(store::chainReport(chain));
}

// A person's claim of fair turns as a teacher says it: the turns still owed
// in this cycle, or that they have had theirs; nothing before the first cycle.
QString turnsWords(const FairTurns& turns, std::int64_t person)
{
    // Without this test a class whose first cycle has not begun would show everyone as having had
    // their turn or owing one.
    if (!turns.cycleRuns())
        return {};
    const int owed = turns.claim(person);
    return owed > 0 ? ClassBookWindow::tr("あと%1回").arg(owed) : ClassBookWindow::tr("当たった");
}

// Year first, so that the text sorts as the time does.
QString shownTime(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
}

// Rows count from 0 and roster numbers from 1: the person in row 4 is shown with the number 5.
QString shownPerson(const picker::RoundCandidate& person)
{
    return ClassBookWindow::tr("%1（%2）").arg(person.name).arg(person.row + 1);
}

QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // The tables start an edit on a double click or any key; dropping this flag is what keeps the
    // cell from being changed.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Sorts by number, not by text ("10" after "9").
QTableWidgetItem* numberItem(int number)
{
    auto* item = readOnlyItem({});
    // Stored as an int, which the table compares by value when it sorts. text() still gives the
    // digits, which listCsv() relies on.
    item->setData(Qt::DisplayRole, number);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// How both lists look and take keys.
void setUpTable(QTableView* table)
{
    // Takes the base class QTableView so that it serves both the item table of the roster and the
    // model view of the rounds. The edit triggers have no effect on the rounds, whose flags()
    // leave out editing.
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    table->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table for the buttons; the arrow keys move between cells.
    table->setTabKeyNavigation(false);
}

QTableWidget* makeTable(const QStringList& headings, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setHorizontalHeaderLabels(headings);
    setUpTable(table);
    return table;
}

}  // namespace

// The rounds as "きろく" shows them, made into text only for the rows on the
// screen: a class that has played 50,000 rounds opens its book as quickly as
// a new one. Sorted as the teacher asks by a column's text, stably, so that
// rounds of the same minute keep their order, newest first.
class RoundsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows `rounds` (oldest first, outliving the model until the next call),
    // newest first.
    void show(const QList<picker::RoundRecord>& rounds)
    {
        // A reset tells the view to forget its rows, selection and persistent indices, all of
        // which may refer to rounds that are gone.
        beginResetModel();
        m_rounds = &rounds;
        m_order.resize(std::size_t(rounds.size()));
        // Filling from the back puts the highest index first: three rounds give the order 2, 1, 0,
        // so row 0 shows the newest.
        std::iota(m_order.rbegin(), m_order.rend(), 0);
        endResetModel();
    }

    // The round on shown row `row`.
    const picker::RoundRecord& round(int row) const { return m_rounds->at(m_order[std::size_t(row)]); }

    // A valid parent means the children of a cell, and a flat table has none.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_order.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const picker::RoundRecord& shown = round(index.row());
        // Column 0 is the time, so column 1 is lane 0. As winningLane counts from 1, a winner in
        // lane 2 colours column 2. Only the car's cell is coloured, not the column with the
        // winner's name.
        const int lane = index.column() - 1;
        if (role == Qt::DisplayRole)
            return text(shown, index.column());
        if (role == Qt::BackgroundRole && hasWinner(shown) && lane + 1 == shown.winningLane)
            return QBrush(kWinningCar);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
            return QAbstractTableModel::headerData(section, orientation, role);
        return roundHeadings().at(section);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void sort(int column, Qt::SortOrder order) override
    {
        // A view may ask for column -1, meaning unsorted; the order then stays as it is.
        if (column < 0 || column >= kColumns)
            return;
        // This signal has to come before persistentIndexList() is read: on hearing it, a selection
        // model turns the selection into persistent indices, which must be in that list to move
        // with their rounds.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // For each index held by a view, the round behind its row is noted before the order
        // changes. Afterwards the row alone would no longer tell which round was meant.
        const QModelIndexList before = persistentIndexList();
        std::vector<int> shownBefore;
        for (const QModelIndex& index : before)
            shownBefore.push_back(m_order[std::size_t(index.row())]);
        // The time by its minute on the clock, as its text sorts; each
        // person by the text shown.
        if (column == 0) {
            // Keys are stored by a round's place in *m_rounds, not by its shown row, because
            // m_order holds such places and sortBy() looks them up directly.
            std::vector<qint64> minutes(std::size_t(m_rounds->size()));
            for (std::size_t i = 0; i < minutes.size(); ++i)
                minutes[i] = minuteOf(m_rounds->at(qsizetype(i)).playedAt);
            sortBy(minutes, order);
        } else {
            // Made once for each round before sorting, since making them inside the comparison
            // would format the same texts many times over.
            std::vector<QString> texts(std::size_t(m_rounds->size()));
            for (std::size_t i = 0; i < texts.size(); ++i)
                texts[i] = text(m_rounds->at(qsizetype(i)), column);
            sortBy(texts, order);
        }
        // The inverse of m_order, from round to shown row. If the order is now 2, 0, 1, then
        // shownAt is 1, 2, 0: an index that stood on round 2 moves to row 0.
        std::vector<int> shownAt(m_order.size());
        for (std::size_t row = 0; row < m_order.size(); ++row)
            shownAt[std::size_t(m_order[row])] = int(row);
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i)
            after << index(shownAt[std::size_t(shownBefore[std::size_t(i)])], before[i].column());
        // Each entry of after belongs to the entry of before at the same place and keeps its
        // column. This must be done before layoutChanged, when views read their indices again.
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    static constexpr int kColumns = 3 + picker::RoundRecord::kLanes;  // time, the cars, the winner, the end

    // The one source of cell text, used both for display and as the sort key of every column but
    // the time. A lane whose candidate has a negative row stayed empty, and winner() is asked only
    // of a round that has one.
    static QString text(const picker::RoundRecord& round, int column)
    {
        if (column == 0)
            return shownTime(round.playedAt);
        if (column <= picker::RoundRecord::kLanes) {
            const picker::RoundCandidate& person = round.candidates[std::size_t(column - 1)];
            return person.row < 0 ? QString() : shownPerson(person);
        }
        if (column == picker::RoundRecord::kLanes + 1)
            return hasWinner(round) ? shownPerson(round.winner()) : QString();
        return endWords(round);
    }

    // Minutes of the local clock, which shownTime() writes year first; an
    // unknown time, shown empty, before every other.
    static qint64 minuteOf(const QDateTime& time)
    {
        // The smallest value there is puts unknown times first in ascending order, as an empty
        // text would be.
        if (!time.isValid())
            return std::numeric_limits<qint64>::min();
        // Whole days as minutes plus the minutes of the day: 10:05 adds 605. Seconds are dropped,
        // so 10:05:10 and 10:05:50 are equal and the stable sort leaves them in their order.
        const QTime clock = time.time();
        return time.date().toJulianDay() * 24 * 60 + clock.hour() * 60 + clock.minute();
    }

    template <typename Key>
    void sortBy(const std::vector<Key>& keys, Qt::SortOrder order)
    {
        // Descending order swaps the operands instead of negating the result. A negated comparison
        // would call equal keys smaller than each other, which std::stable_sort does not allow,
        // and reversing a sorted list would turn round the ties. With keys 5, 7, 5 and the order
        // 2, 1, 0, descending gives 1, 2, 0.
        const auto before = [&keys, order](int a, int b) {
            return order == Qt::AscendingOrder ? keys[std::size_t(a)] < keys[std::size_t(b)]
                                               : keys[std::size_t(b)] < keys[std::size_t(a)];
        };
        std::stable_sort(m_order.begin(), m_order.end(), before);
    }

    // Not owned, and null until show() is called. Until then m_order is empty and no row is read,
    // but sort() uses the pointer directly, so show() must come first.
    const QList<picker::RoundRecord>* m_rounds = nullptr;
    std::vector<int> m_order;  // indices into *m_rounds, as shown
};

// Returns an empty string when the teacher cancels, which saveCsv() takes as nothing to do. A name
// typed without an ending gets "csv".
QString chooseCsvFile(QWidget* parent, const QString& suggested)
{
    QFileDialog dialog(parent, ClassBookWindow::tr("CSVで保存"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV(*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString chooseClassListFile(QWidget* parent, const QString& folder)
{
    QFileDialog dialog(parent, ClassBookWindow::tr("読み込み"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({ClassBookWindow::tr("名簿(*.csv *.txt *.tsv *.mdb)"),
                           ClassBookWindow::tr("CSV・テキスト(*.csv *.txt *.tsv)"),
                           ClassBookWindow::tr("Access の名簿(*.mdb)"), ClassBookWindow::tr("すべてのファイル(*)")});
    // Windows saves "名簿.CSV" as readily as "名簿.csv".
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// True only when Yes is pressed. No is the default button, so a stray Enter key does not confirm
// the loss of a record.
bool confirmQuestion(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, ClassBookWindow::tr("確認"), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.button(QMessageBox::Yes)->setText(ClassBookWindow::tr("はい"));
    box.button(QMessageBox::No)->setText(ClassBookWindow::tr("いいえ"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// The dialogs are held as callables, and the buttons' methods go through these members instead of
// calling the functions directly. buildControls() must run before the two fill methods, which
// write into its widgets.
ClassBookWindow::ClassBookWindow(RosterStore& store, const Rows& rows, ReadingChanged readingChanged,
                                 RosterReplaced rosterReplaced, const QString& folder, QWidget* parent, double zoom)
    : QDialog(parent), m_store(store), m_rows(rows), m_readingChanged(std::move(readingChanged)),
      m_rosterReplaced(std::move(rosterReplaced)), m_folder(folder), m_chooseFile(chooseCsvFile),
      m_confirm(confirmQuestion), m_chooseReason(chooseTakeBackReason), m_chooseClassList(chooseClassListFile),
      m_runPreview([](ClassListPreview& preview) { return preview.exec() == QDialog::Accepted; }), m_zoom(zoom)
{
    setObjectName(QStringLiteral("classBook"));
    setWindowTitle(tr("めいぼ"));
    setModal(true);
    setFont(app::gothicFont(kBookFontPt, m_zoom));
    app::setOwnZoom(this, m_zoom);
    resize(app::Scale(m_zoom).size(kBookWidthTwips, kBookHeightTwips));
    buildControls();
    fillList();
    fillRounds();
}

void ClassBookWindow::buildControls()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // Tab gives the focus to its tabs, which say which list shows; to a
    // screen reader the pane of the lists is named too.
    m_tabs->setAccessibleName(tr("一覧"));
    m_list = makeTable(listHeadings(), m_tabs);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setAccessibleName(tr("名簿の表"));
    // The model starts empty; fillRounds() gives it the store's rounds.
    m_roundsModel = new RoundsModel(this);
    m_rounds = new QTableView(m_tabs);
    m_rounds->setModel(m_roundsModel);
    setUpTable(m_rounds);
    m_rounds->setObjectName(QStringLiteral("rounds"));
    m_rounds->setAccessibleName(tr("きろくの表"));
    m_tabs->addTab(m_list, tr("めいぼ"));
    m_tabs->addTab(m_rounds, tr("きろく"));
    // Connected before the table is first filled, so fillList() has to raise m_filling or each
    // cell it sets would arrive as an edit.
    connect(m_list, &QTableWidget::itemChanged, this, &ClassBookWindow::readingEdited);

    auto* save = new QPushButton(tr("CSVで保存"), this);
    save->setObjectName(QStringLiteral("saveCsv"));
    connect(save, &QPushButton::clicked, this, &ClassBookWindow::saveCsv);
    auto* load = new QPushButton(tr("読み込み"), this);
    load->setObjectName(QStringLiteral("importRoster"));
    connect(load, &QPushButton::clicked, this, &ClassBookWindow::importClassList);
    m_clearButton = new QPushButton(tr("きろくを消す"), this);
    m_clearButton->setObjectName(QStringLiteral("clearRounds"));
    connect(m_clearButton, &QPushButton::clicked, this, &ClassBookWindow::clearRounds);
    m_takeBackButton = new QPushButton(tr("とりけす"), this);
    m_takeBackButton->setObjectName(QStringLiteral("takeBack"));
    connect(m_takeBackButton, &QPushButton::clicked, this, &ClassBookWindow::takeBack);
    m_recordSummary = new QLabel(this);
    m_recordSummary->setObjectName(QStringLiteral("recordSummary"));
    auto* close = new QPushButton(tr("とじる"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // In a dialog, push buttons are auto-default, and Enter would press one of them, for instance
    // while a reading is being typed.
    for (QPushButton* button : {save, load, m_takeBackButton, m_clearButton, close})
        button->setAutoDefault(false);
    // A class another copy of the game has open is only looked at here.
    load->setEnabled(m_store.access() == RosterStore::Access::ReadWrite);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(load);
    buttons->addWidget(m_takeBackButton);
    buttons->addWidget(m_clearButton);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_recordSummary);
    layout->addLayout(buttons);
    // Follows the order on the screen, with the tab bar ahead of the tables it switches.
    app::chainTabOrder({m_tabs->tabBar(), m_list, m_rounds, save, load, m_takeBackButton, m_clearButton, close});
}

void ClassBookWindow::fillList()
{
    // setItem() emits itemChanged, and readingEdited() ignores it while this is set.
    m_filling = true;
    const QList<picker::RoundRecord>& rounds = m_store.rounds();
    const FairTurns turns = FairTurns::of(m_store);
    // With sorting on, the table moves a row as soon as a cell of the sorted column is set, and
    // the next setItem() for the same row number would land on another person.
    m_list->setSortingEnabled(false);
    m_list->clearContents();
    // The rows that hold a name, each under its roster number: an empty row
    // has no one to list, to read or to count.
    QList<int> named;
    for (int row = 0; row < kRosterRows; ++row) {
        if (!m_rows[std::size_t(row)].name.isEmpty())
            named << row;
    }
    m_list->setRowCount(int(named.size()));
    // shown is the line in the table, row the place in the roster. With names in rows 0 and 2
    // only, the table has two lines, numbered 1 and 3.
    for (int shown = 0; shown < named.size(); ++shown) {
        const int row = named[shown];
        const Row& entry = m_rows[std::size_t(row)];
        const std::int64_t person = m_store.personAt(row, entry.name);
        const Wins wins = winsOf(rounds, person);
        m_list->setItem(shown, kNumberColumn, numberItem(row + 1));
        m_list->setItem(shown, kNameColumn, readOnlyItem(entry.name));
        auto* reading = new QTableWidgetItem(entry.reading);
        // Sorting moves the lines, so the reading's cell carries its roster row along for
        // readingEdited().
        reading->setData(Qt::UserRole, row);
        m_list->setItem(shown, kReadingColumn, reading);
        m_list->setItem(shown, kTimesColumn, numberItem(wins.times));
        m_list->setItem(shown, kLastColumn, readOnlyItem(shownTime(wins.last)));
        m_list->setItem(shown, kCycleColumn, readOnlyItem(turnsWords(turns, person)));
    }
    m_list->setSortingEnabled(true);
    // Every refill returns to roster order, whatever column the teacher had sorted by.
    m_list->sortByColumn(kNumberColumn, Qt::AscendingOrder);
    m_list->resizeColumnsToContents();
    m_filling = false;
}

void ClassBookWindow::fillRounds()
{
    const QList<picker::RoundRecord>& rounds = m_store.rounds();
    m_rounds->setSortingEnabled(false);
    // Newest first; the sort below keeps that order within a minute.
    m_roundsModel->show(rounds);
    m_rounds->setSortingEnabled(true);
    m_rounds->sortByColumn(0, Qt::DescendingOrder);
    m_rounds->resizeColumnsToContents();
    const bool writable = m_store.access() == RosterStore::Access::ReadWrite;
    // A record cleared a moment ago holds only its clearing.
    const bool onlyCleared = rounds.size() == 1 && rounds.first().end == picker::RoundEnd::Cleared;
    // Off for an empty record, for one that holds nothing but a clearing, and for a class that is
    // not open for writing.
    m_clearButton->setEnabled(!rounds.isEmpty() && !onlyCleared && writable);
    // Uses the same search as takeBack(), so the button is on only when that method would find a
    // round.
    m_takeBackButton->setEnabled(takeBackable(rounds) && writable);
    m_recordSummary->setText(recordSummary(rounds, m_store.chainCheck()));
}

void ClassBookWindow::readingEdited(QTableWidgetItem* item)
{
    if (m_filling || item->column() != kReadingColumn)
        return;
    // Taken from the cell and not from its line in the table, which differs as soon as rows are
    // left out or sorted.
    const int row = item->data(Qt::UserRole).toInt();
    Row& entry = m_rows[std::size_t(row)];
    const std::optional<QString> reading = normaliseReading(item->text());
    // setText() below emits itemChanged again; the flag keeps that from coming back into this
    // method.
    m_filling = true;
    if (!reading) {
        // A refused reading is replaced by the last accepted one, so the table and m_rows agree
        // again before the error is shown.
        item->setText(entry.reading);
        m_filling = false;
        app::showError(badReadingMessage(), tr("入力エラー"));
        return;
    }
    // The cell gets the normalised form even when it equals the stored reading, so what was typed
    // does not stay on show; the callback runs only for a real change.
    item->setText(*reading);
    m_filling = false;
    if (*reading == entry.reading)
        return;
    entry.reading = *reading;
    m_readingChanged(row, *reading);
}

// Reads the cells themselves, so the file has the columns and the sort order now on the screen.
// fillList() sets an item in every column of each line, which is why item() can be used without a
// null check.
QList<QStringList> ClassBookWindow::listCsv() const
{
    QList<QStringList> csv{listHeadings()};
    for (int shown = 0; shown < m_list->rowCount(); ++shown) {
        QStringList fields;
        for (int column = 0; column < m_list->columnCount(); ++column)
            fields << m_list->item(shown, column)->text();
        csv << fields;
    }
    return csv;
}

// Follows the shown order but not the shown columns: number and name get fields of their own and
// the time includes seconds. With three lanes a line has 1 + 6 + 3 + 1 = 11 fields, and the
// heading must be kept in step.
QList<QStringList> ClassBookWindow::roundsCsv() const
{
    QList<QStringList> csv{{tr("日時")}};
    for (int lane = 0; lane < picker::RoundRecord::kLanes; ++lane)
        csv[0] << laneWords(lane) + tr("の番号") << laneWords(lane) + tr("の名前");
    csv[0] << tr("当たった車") << tr("当たった人の番号") << tr("当たった人の名前") << tr("どうなったか");
    for (int shown = 0; shown < m_roundsModel->rowCount(); ++shown) {
        const picker::RoundRecord& round = m_roundsModel->round(shown);
        QStringList fields{round.playedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))};
        for (const picker::RoundCandidate& person : round.candidates)
            fields << (person.row < 0 ? QString() : QString::number(person.row + 1)) << person.name;
        if (hasWinner(round))
            fields << laneWords(round.winningLane - 1) << QString::number(round.winner().row + 1)
                   << round.winner().name;
        else
            fields << QString() << QString() << QString();
        fields << endWords(round);
        csv << fields;
    }
    return csv;
}

void ClassBookWindow::saveCsv()
{
    // The tab in front decides which table is written and which file name is suggested.
    const bool list = m_tabs->currentWidget() == m_list;
    const QString suggested
        = QDir(m_folder).filePath(list ? QStringLiteral("めいぼ.csv") : QStringLiteral("きろく.csv"));
    const QString path = m_chooseFile(this, suggested);
    if (path.isEmpty())
        return;
    QString error;
    if (!writeExportFile(path, list ? listCsv() : roundsCsv(), &error))
        app::showError(error, app::dataErrorTitle());
}

// Each step can end the import with the roster unchanged: cancelling the choice of file, a file
// that cannot be used, refusing the preview, or a failed replacement. m_rows, the table and the
// callback's owner learn of the new roster only after the store has accepted it.
void ClassBookWindow::importClassList()
{
    const QString path = m_chooseClassList(this, m_folder);
    if (path.isEmpty())
        return;
    const ClassList list = readClassListInBackground(this, path);
    if (!list.error.isEmpty()) {
        QString text = list.error;
        // A file with 14 refused rows names the first 10, so the box does not outgrow the screen.
        for (qsizetype i = 0; i < list.refused.size() && i < kShownRefusals; ++i) {
            const ClassListNote& note = list.refused[i];
            text += tr("\n%1行目（%2）: %3").arg(note.line).arg(note.name, note.message);
        }
        app::showError(text, tr("読み込みエラー"));
        return;
    }
    ClassListPreview preview(path, list, m_folder, this, m_zoom);
    if (!m_runPreview(preview))
        return;
    // Both answers are taken out of the preview beforehand, so the work below does not touch the
    // dialog: Qt allows widgets to be used only in the GUI thread.
    const bool squarePhotos = preview.takesSquarePhotos();
    RosterRows rows = preview.roster();
    QString error;
    QStringList remarks;
    const bool replaced = app::offWindowThread(this, [&] {
        if (!squarePhotos)
            return replaceRoster(m_store, rows, &error);
        // Gives back the roster as written, or nothing on failure. Taking it over into rows makes
        // the window and the callback show what the store holds instead of what was asked for.
        const std::optional<RosterRows> written = replaceRosterWithSquarePhotos(m_store, rows, &error, &remarks);
        if (written)
            rows = *written;
        return written.has_value();
    });
    if (!replaced) {
        app::showError(error, app::dataErrorTitle());
        return;
    }
    // Remarks do not undo the import: the roster has been replaced by now, and the window goes on
    // to show it.
    if (!remarks.isEmpty())
        app::showError(remarks.join(u'\n'), tr("写真の取り込み"));
    // Every row is overwritten, the empty ones too, so no name of the former roster stays behind.
    for (int row = 0; row < kRosterRows; ++row)
        m_rows[std::size_t(row)] = {rows.names[row], rows.readings[row]};
    fillList();
    m_rosterReplaced(rows);
}

QString chooseTakeBackReason(QWidget* parent, const QString& round)
{
    QStringList reasons;
    for (const TakeBackReason& reason : kTakeBackReasons)
        reasons << ClassBookWindow::tr(reason.words);
    QInputDialog dialog(parent);
    dialog.setWindowTitle(ClassBookWindow::tr("とりけす"));
    dialog.setLabelText(ClassBookWindow::tr("%1 を、とりけします。わけをえらんでください。").arg(round));
    dialog.setComboBoxItems(reasons);
    dialog.setOkButtonText(ClassBookWindow::tr("とりけす"));
    dialog.setCancelButtonText(ClassBookWindow::tr("やめる"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The dialog returns the words, so their position leads back to the key. This needs reasons in
    // the order of kTakeBackReasons and words that differ from each other in every translation.
    const qsizetype chosen = reasons.indexOf(dialog.textValue());
    // Empty stands for no reason chosen, as it does after a cancel, and takeBack() then leaves the
    // round alone.
    return chosen < 0 ? QString() : QLatin1String(kTakeBackReasons[chosen].key);
}

void ClassBookWindow::takeBack()
{
    const picker::RoundRecord* round = takeBackable(m_store.rounds());
    if (!round)
        return;
    const QString reason
        = m_chooseReason(this, tr("%1 の %2").arg(shownTime(round->playedAt), shownPerson(round->winner())));
    if (reason.isEmpty())
        return;
    // Copied out because round points into the store's own list, which the store may alter while
    // it takes the round back.
    const std::int64_t id = round->id;
    if (!app::offWindowThread(this, [this, id, &reason] { return m_store.takeBack(id, reason); })) {
        app::showError(m_store.errorMessage(), app::dataErrorTitle());
        return;
    }
    // The roster table is refilled as well, since its counts, last times and remaining turns are
    // worked out from the rounds.
    fillList();
    fillRounds();
}

// Clears only after a confirmation and a successful backup of the store's file. If the backup
// fails, the message adds that nothing was cleared, and the method stops before touching the
// record.
void ClassBookWindow::clearRounds()
{
    if (!m_confirm(this, tr("きろくをすべて消して、はじめからにします。\nよろしいですか？")))
        return;
    QString error;
    if (!app::offWindowThread(this, [&] { return backupStore(m_store.filePath(), &error); })) {
        app::showError(error + tr("\nきろくは消していません。"), app::dataErrorTitle());
        return;
    }
    if (!app::offWindowThread(this, [this] { return m_store.clearRounds(); })) {
        app::showError(m_store.errorMessage(), app::dataErrorTitle());
        return;
    }
    fillList();
    fillRounds();
}

}  // namespace classbook
