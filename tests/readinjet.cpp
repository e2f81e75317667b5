// The read-in test_jetstore kills at every moment: reads the Access roster
// lying at the store's path of FOLDER into a new store, as "読み込む" does,
// printing "ready" once the roster is read from the Jet file and "done"
// after. A program of its own, linked with the class lists alone, which the
// test starts some fifty times.
//
// readinjet FOLDER

#include "classlist/jetstore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const classlist::JetStoreOffer offer = classlist::jetStoreOffer(folder);
    if (offer.question.isEmpty()) {
        std::fprintf(stderr, "no Jet roster: %s\n", qPrintable(offer.problem));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QString error;
    if (!classlist::readInJetStore(folder, offer.list, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
