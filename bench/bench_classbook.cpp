// How long a class of many rounds holds the window: the store's load, as a
// start does it, the class book's opening, and how long after it the window
// takes its next event. Prints figures; fails nothing.
//
//   QT_QPA_PLATFORM=offscreen bench_classbook [rounds]
//
// rounds (default 200000): kept in a new store of six people, a minute apart.

#include "classbook/classbookwindow.h"
#include "data/datafiles.h"
#include "store/rosterstore.h"
#include "store/storeschema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir folder;
    if (!data::writeEmptyStore(store::storePath(folder.path())))
        return 1;
    store::RosterRows rows;
    const QStringList names = {"田中　花子", "山田　太郎", "佐藤　さくら", "鈴木　けんた", "高橋　ゆい", "伊藤　陽翔"};
    classbook::ClassBookWindow::Rows bookRows;
    for (int row = 0; row < names.size(); ++row) {
        rows.names[row] = names[row];
        bookRows[std::size_t(row)] = {names[row], {}};
    }
    QList<picker::RoundRecord> rounds;
    const QDateTime first(QDate(2020, 4, 6), QTime(9, 0));
    for (int n = 0; n < count; ++n) {
        picker::RoundRecord round;
        round.playedAt = first.addSecs(60 * qint64(n));
        for (int lane = 0; lane < 3; ++lane)
            round.candidates[std::size_t(lane)] = {names[(n + lane) % 6], (n + lane) % 6, 0};
        round.winningLane = 1 + n % 3;
        round.startsCycle = n % 50 == 0;
        rounds << round;
    }
    {
        store::RosterStore store(folder.path());
        if (!store.load() || !store.commit(rows) || !store.recordRounds(rounds))
            return 1;
    }

    QElapsedTimer clock;
    clock.start();
    store::RosterStore store(folder.path());
    if (!store.load())
        return 1;
    std::printf("rounds: %d\nstore load: %lld ms\n", count, clock.elapsed());

    clock.restart();
    classbook::ClassBookWindow book(
        store, bookRows, [](int, const QString&) {}, [](const store::RosterRows&) {}, folder.path());
    book.show();
    std::printf("class book shown: %lld ms\n", clock.elapsed());

    // The window's next event after the book is shown: what showing left
    // for the event loop (painting the visible rows) holds it too.
    QElapsedTimer sinceShown;
    sinceShown.start();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    application.exec();
    std::printf("next event after it was shown: %lld ms\n", sinceShown.elapsed());
    return 0;
}
