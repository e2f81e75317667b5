// erabota-makedata [--demo] FOLDER: prepares a working folder for the game:
// the data folder "hito" with the music, the goal sound and the race
// background, and a roster store when there is none yet (an existing one is
// always kept). With --demo the new store holds six sample people.

#include "datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const bool demo = argc == 3 && std::strcmp(argv[1], "--demo") == 0;
    if (argc != 2 && !demo) {
        std::fprintf(stderr, "usage: erabota-makedata [--demo] FOLDER\n");
        return 2;
    }
    const QString folderPath = QString::fromLocal8Bit(argv[argc - 1]);
    const QDir folder(folderPath);
    if (!folder.mkpath(QStringLiteral("hito"))) {
        std::fprintf(stderr, "erabota-makedata: cannot create %s/hito\n", qUtf8Printable(folderPath));
        return 1;
    }
    bool ok = true;
    if (demo) {
        ok = data::writeDemoRoster(folderPath);
    } else {
        const QString store = folder.filePath(QStringLiteral("erabota2006.mdb"));
        if (!QFileInfo::exists(store))
            ok = data::writeEmptyStore(store);
    }
    ok = data::writeReelMusic(folder.filePath(QStringLiteral("hito/oto1.mid"))) && ok;
    ok = data::writeRaceMusic(folder.filePath(QStringLiteral("hito/oto2.mid"))) && ok;
    ok = data::writeGoalSound(folder.filePath(QStringLiteral("hito/goal.WAV"))) && ok;
    ok = data::writeRaceBackground(folder.filePath(QStringLiteral("hito/haikei.jpg"))) && ok;
    return ok ? 0 : 1;
}
