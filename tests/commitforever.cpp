// The writer test_rosterstore kills in the middle of a save: commits two
// rosters in turn to the store in FOLDER until killed, printing "ready" once
// the store is open and "committed" after every commit. A program of its own,
// linked with the store alone, because the test starts it over a hundred
// times and a test program takes several times as long to start.
//
// commitforever FOLDER

#include "store/rosterstore.h"
#include "taggedroster.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    store::RosterStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.errorMessage()));
        return 1;
    }
    const store::RosterRows rosters[] = {readRoster(QStringLiteral("甲"), QStringLiteral("こう")),
                                         readRoster(QStringLiteral("乙"), QStringLiteral("おつ"))};
    std::printf("ready\n");
    std::fflush(stdout);
    for (unsigned n = 0;; ++n) {
        if (!store.commit(rosters[n % 2])) {
            std::fprintf(stderr, "%s\n", qPrintable(store.errorMessage()));
            return 1;
        }
        std::printf("committed\n");
        std::fflush(stdout);
    }
}
