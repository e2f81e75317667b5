// How long a class of many rounds holds the window: the store's load, as a
// start does it, and the class book's opening, with the longest time the
// window takes no event while the book fills its tables. Prints figures;
// fails nothing.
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

#include <algorithm>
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
    classbook::ClassBookWindow book(store, bookRows, [](int, const QString&) {}, [](const store::RosterRows&) {},
                                    folder.path());
    book.show();
    std::printf("class book shown: %lld ms\n", clock.elapsed());

    // The longest the window goes without an event until its tables are full.
    auto* filling = book.findChild<QTimer*>(QStringLiteral("roundsTimer"));
    QElapsedTimer sinceEvent;
    sinceEvent.start();
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceEvent.restart());
        if (!filling || !filling->isActive())
            application.quit();
    });
    probe.start();
    application.exec();
    std::printf("book filled: %lld ms after it was shown\nlongest without an event: %lld ms\n", clock.elapsed(),
                longest);
    return 0;
}
