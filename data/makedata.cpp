// erabota-makedata FOLDER: prepares a working folder for the game: the data
// folder "hito" with the music, the goal sound and the race background, and
// an empty roster store when there is none yet (an existing one is kept).

#include "datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: erabota-makedata FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("hito"))) {
        std::fprintf(stderr, "erabota-makedata: cannot create %s/hito\n", argv[1]);
        return 1;
    }
    bool ok = true;
    const QString store = folder.filePath(QStringLiteral("erabota2006.mdb"));
    if (!QFileInfo::exists(store))
        ok = data::writeEmptyStore(store) && ok;
    ok = data::writeReelMusic(folder.filePath(QStringLiteral("hito/oto1.mid"))) && ok;
    ok = data::writeRaceMusic(folder.filePath(QStringLiteral("hito/oto2.mid"))) && ok;
    ok = data::writeGoalSound(folder.filePath(QStringLiteral("hito/goal.WAV"))) && ok;
    ok = data::writeRaceBackground(folder.filePath(QStringLiteral("hito/haikei.jpg"))) && ok;
    return ok ? 0 : 1;
}
