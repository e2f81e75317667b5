// The record of a long-used class: a store with many rounds (default 50,000)
// and a full roster. Prints the time the store takes to load (as start-up
// loads it), and the time the class book takes to open and paint on its
// "きろく" page, beside the same with 10 rounds.
//
//   bench_classbook [rounds]

#include "classbook/classbookwindow.h"
#include "data/datafiles.h"
#include "store/rosterstore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A store in `folder` with 41 people and `count` rounds among them.
bool writeClass(const QString& folder, int count)
{
    if (!data::writeEmptyStore(QDir(folder).filePath(QStringLiteral("erabota2006.mdb"))))
        return false;
    store::RosterStore store(folder);
    std::optional<store::RosterRows> rows = store.load();
    if (!rows)
        return false;
    for (int row = 0; row < store::kRosterRows; ++row)
        rows->names[row] = QStringLiteral("参加者%1").arg(row + 1);
    if (!store.commit(*rows))
        return false;
    QList<picker::RoundRecord> rounds;
    const QDateTime start(QDate(2020, 4, 6), QTime(9, 0));
    for (int i = 0; i < count; ++i) {
        picker::RoundRecord round;
        round.playedAt = start.addSecs(qint64(i) * 600);
        for (int lane = 0; lane < picker::RoundRecord::kLanes; ++lane) {
            const int row = (i * 7 + lane * 13) % store::kRosterRows;
            round.candidates[std::size_t(lane)] = {rows->names[row], row, store.persons()[std::size_t(row)]};
        }
        round.winningLane = 1 + i % 3;
        rounds << round;
    }
    return store.recordRounds(rounds);
}

struct Figures {
    double loadMs;
    double bookMs;
};

Figures measure(const QString& folder)
{
    QElapsedTimer clock;
    clock.start();
    store::RosterStore store(folder);
    const std::optional<store::RosterRows> rows = store.load();
    const double loadMs = double(clock.nsecsElapsed()) / 1e6;
    if (!rows)
        return {loadMs, -1};
    classbook::ClassBookWindow::Rows bookRows;
    for (int row = 0; row < store::kRosterRows; ++row)
        bookRows[std::size_t(row)] = {rows->names[row], rows->readings[row]};
    clock.restart();
    classbook::ClassBookWindow book(store, bookRows, {}, {}, folder);
    book.findChild<QTabWidget*>()->setCurrentIndex(1);
    book.show();
    book.repaint();
    QApplication::processEvents();
    return {loadMs, double(clock.nsecsElapsed()) / 1e6};
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int many = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 50000;
    QTemporaryDir few, long_;
    if (!writeClass(few.path(), 10) || !writeClass(long_.path(), many)) {
        std::fprintf(stderr, "cannot write the stores\n");
        return 1;
    }
    // Alternating, so that a busy moment of the machine falls on both.
    Figures best10{1e9, 1e9}, bestMany{1e9, 1e9};
    for (int pass = 0; pass < 3; ++pass) {
        for (auto [folder, best] : {std::pair{few.path(), &best10}, std::pair{long_.path(), &bestMany}}) {
            const Figures f = measure(folder);
            best->loadMs = std::min(best->loadMs, f.loadMs);
            best->bookMs = std::min(best->bookMs, f.bookMs);
        }
    }
    std::printf("store load:      10 rounds %.1f ms, %d rounds %.1f ms (best of 3)\n", best10.loadMs, many,
                bestMany.loadMs);
    std::printf("class book open: 10 rounds %.1f ms, %d rounds %.1f ms (best of 3)\n", best10.bookMs, many,
                bestMany.bookMs);
    return 0;
}
