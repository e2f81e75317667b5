// erabota-makedata [--demo] FOLDER: prepares a working folder for the game:
// the data folder "hito" with the music, the goal sound and the race
// background, and a roster store when there is none yet (an existing one is
// always kept). With --demo the new store holds six sample people.

#include "datafiles.h"
#include "roster/storeschema.h"

#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kUsageStatus = 2;  // as for any command-line tool's misuse

const char kUsage[] =
    "Usage: erabota-makedata [--demo] FOLDER\n"
    "Prepares FOLDER for the game erabota: the data folder hito (music, finish\n"
    "sound, race background) and an empty roster store erabota2006.mdb when\n"
    "there is none yet. An existing store is always kept.\n"
    "Then start the game in FOLDER: cd FOLDER && erabota\n"
    "\n"
    "  --demo     a new store holds six sample people, with portraits in photos/\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

struct DataFile {
    const char* name;  // relative to FOLDER
    bool (*write)(const QString& path);
};

const DataFile kDataFiles[] = {
    {"hito/oto1.mid", data::writeReelMusic},
    {"hito/oto2.mid", data::writeRaceMusic},
    {"hito/goal.WAV", data::writeGoalSound},
    {"hito/haikei.jpg", data::writeRaceBackground},
};

void report(const char* what, const QString& name)
{
    std::printf("%s %s\n", what, qUtf8Printable(name));
}

// Only a regular file, or nothing yet, can take a data file: written "into"
// a folder it fails, and into a device (a link to /dev/null) or a pipe it
// succeeds and keeps nothing.
bool isFileOrFree(const QString& path)
{
    const QFileInfo info(path);
    if ((!info.exists() && !info.isSymLink()) || info.isFile())
        return true;
    std::fprintf(stderr, "erabota-makedata: %s is not a regular file; nothing written there\n",
                 qUtf8Printable(path));
    return false;
}

bool makeStore(const QDir& folder, bool demo)
{
    const QString name = QString::fromUtf8(roster::kStoreFileName);
    const QString path = folder.filePath(name);
    if (!isFileOrFree(path))
        return false;
    if (QFileInfo::exists(path)) {
        report("kept", name + QStringLiteral(" (already there)"));
        return true;
    }
    if (demo) {
        QStringList written;
        const bool ok = data::writeDemoRoster(folder.path(), &written);
        for (const QString& file : written)
            report("wrote", file);
        return ok;
    }
    if (!data::writeEmptyStore(path))
        return false;
    report("wrote", name);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    bool demo = false;
    bool optionsEnded = false;
    const char* folderArgument = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!optionsEnded && argument[0] == '-' && argument[1] != '\0') {
            if (std::strcmp(argument, "--") == 0) {
                optionsEnded = true;
            } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
                std::fputs(kUsage, stdout);
                return 0;
            } else if (std::strcmp(argument, "--version") == 0) {
                std::printf("erabota-makedata %s\n", ERABOTA_VERSION);
                return 0;
            } else if (std::strcmp(argument, "--demo") == 0) {
                demo = true;
            } else {
                std::fprintf(stderr, "erabota-makedata: unknown option %s\n%s", argument, kUsage);
                return kUsageStatus;
            }
        } else if (!folderArgument) {
            folderArgument = argument;
        } else {
            std::fprintf(stderr, "erabota-makedata: one FOLDER only (%s, %s)\n%s", folderArgument,
                         argument, kUsage);
            return kUsageStatus;
        }
    }
    if (!folderArgument) {
        std::fprintf(stderr, "erabota-makedata: no FOLDER given\n%s", kUsage);
        return kUsageStatus;
    }

    // The race background's lettering needs fonts, and fonts the GUI
    // application; no window is shown, so no display is needed. What the
    // platform says while it starts (no session's runtime folder, in a build
    // or a chroot) is nothing a user of this tool can act on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication application(argc, argv);
    qInstallMessageHandler(previous);
    const QString folderPath = QString::fromLocal8Bit(folderArgument);
    const QDir folder(folderPath);
    if (!folder.mkpath(QStringLiteral("hito"))) {
        std::fprintf(stderr, "erabota-makedata: cannot create the folder %s\n",
                     qUtf8Printable(folder.filePath(QStringLiteral("hito"))));
        return 1;
    }
    bool ok = makeStore(folder, demo);
    for (const DataFile& file : kDataFiles) {
        const QString name = QString::fromUtf8(file.name);
        const QString path = folder.filePath(name);
        if (isFileOrFree(path) && file.write(path))
            report("wrote", name);
        else
            ok = false;
    }
    return ok ? 0 : 1;
}
