// erabota-jetread --lang ja|en FILE.mdb: the roster of FILE.mdb read with
// libmdb, written to standard output for the program that started it
// (jet::readRoster(), which bounds its time). Not for a person to run.

#include "app/language.h"
#include "jet/jetroster.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 4 || std::strcmp(argv[1], "--lang") != 0) {
        std::fputs("usage: erabota-jetread --lang ja|en FILE.mdb\n", stderr);
        return 2;
    }
    QCoreApplication application(argc, argv);
    app::installTranslations(app::parseLanguage(QString::fromLocal8Bit(argv[2])).value_or(app::Language::Japanese));
    return jet::readForCaller(QString::fromLocal8Bit(argv[3]), STDOUT_FILENO);
}
