/*
 * Parses the command line, prepares the folder to run in and opens the roster window. Options are
 * handled before the application object exists, so help, version and usage errors need no display.
 * When the user's data folder is used, the class's folder is made ready and becomes the current
 * directory before the window is built; otherwise the game stays where it was started. A bad
 * option or an unknown class returns 2.
 */
#include "app/classfolders.h"
#include "app/displaysize.h"
#include "app/fonts.h"
#include "app/frame.h"
#include "app/module1.h"
#include "app/userfolder.h"
#include "app/zoomstyle.h"
#include "roster/rosterwindow.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

const char kUsage[] =
    "Usage: erabota [--user-folder] [--class NAME] [--zoom PERCENT|fit]\n"
    "A classroom game that picks one person at random: tick who is present,\n"
    "stop three reels, and a car race decides.\n"
    "\n"
    "Without options the game runs in the current folder, which holds the\n"
    "roster store erabota2006.mdb and the data folder hito.\n"
    "\n"
    "  --user-folder  run in the user's own data folder for the game\n"
    "                 (made on first start; the desktop menu uses this),\n"
    "                 in the class used last; the roster window switches\n"
    "                 classes and makes new ones\n"
    "  --class NAME   run in the class NAME of the user's data folder\n"
    "  --zoom SIZE    show the game at 100, 125, 150, 175 or 200 percent of its\n"
    "                 design size, or \"fit\" for the largest that fits the\n"
    "                 screen, for this run (otherwise the size chosen last\n"
    "                 time in the roster window); F11 in the game: full screen\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n";

}  // namespace

int main(int argc, char* argv[])
{
    bool userFolder = false;
    QString requestedClass;
    std::optional<app::DisplaySize> zoom;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("erabota %s\n", ERABOTA_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--user-folder") == 0) {
            userFolder = true;
            continue;
        }
        if (std::strcmp(argv[i], "--class") == 0 || std::strncmp(argv[i], "--class=", 8) == 0) {
            // In "--class=3A" index 7 is '=' and the name starts at 8. In plain "--class" index 7
            // is the terminating zero, so the next argument is taken and skipped by the loop. With
            // nothing after it the name is null, which the check below refuses along with an empty
            // one.
            const char* name = argv[i][7] == '=' ? argv[i] + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!name || !*name) {
                std::fprintf(stderr, "erabota: --class needs a class name\n%s", kUsage);
                return 2;
            }
            requestedClass = QString::fromLocal8Bit(name);
            // Naming a class implies the user's data folder, with or without --user-folder.
            userFolder = true;
            continue;
        }
        if (std::strcmp(argv[i], "--zoom") == 0 || std::strncmp(argv[i], "--zoom=", 7) == 0) {
            // A missing value becomes an empty string, not null, because the message below may
            // print it with %s.
            const char* value = argv[i][6] == '=' ? argv[i] + 7 : (i + 1 < argc ? argv[++i] : "");
            zoom = app::parseDisplaySize(QString::fromLocal8Bit(value));
            if (!zoom) {
                std::fprintf(stderr, "erabota: --zoom takes 100, 125, 150, 175, 200 or fit, not \"%s\"\n%s",
                             value, kUsage);
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "erabota: unknown option %s\n%s", argv[i], kUsage);
        return 2;
    }

    // The name is part of the AppDataLocation path, so it has to be set before userDataFolder() is
    // called.
    QApplication::setApplicationName(QStringLiteral("erabota"));
    QApplication application(argc, argv);
    app::installFontAliases();
    QApplication::setStyle(new app::ZoomStyle);
    // Qt's own dialogs (the roster's file dialog) speak the game's language,
    // Japanese, whatever the user's locale. Without the file they stay English.
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);

    // Declared before the window, which is given a pointer to it, so that it is destroyed after
    // the window. It stays empty when neither --user-folder nor --class is given.
    std::optional<app::ClassFolders> classes;
    QString className;
    if (userFolder) {
        classes.emplace(app::userDataFolder(), app::installedDataFolder());
        QString adopted, error;
        if (!classes->adoptFirstVersion(&adopted, &error)) {
            app::showFailure(error);
            // showFailure() has noted the failure, so this returns 1.
            return app::exitStatus();
        }
        if (!requestedClass.isEmpty() && !classes->names().contains(requestedClass)) {
            const QStringList known = classes->names();
            std::fprintf(stderr, "erabota: no class named \"%s\" in %s%s%s\n", qUtf8Printable(requestedClass),
                         qUtf8Printable(classes->classesFolder()), known.isEmpty() ? "" : "; classes: ",
                         qUtf8Printable(known.join(QStringLiteral(", "))));
            return 2;
        }
        className = requestedClass.isEmpty() ? classes->startClass(&error) : requestedClass;
        const QString folder = classes->folderOf(className);
        // The order matters: an empty name stops before prepare(), and the folder is entered only
        // once it is prepared. A failed setCurrent() writes no error text of its own, so the box
        // can fall back to the folder's path.
        if (className.isEmpty() || !classes->prepare(className, &error) || !QDir::setCurrent(folder)) {
            app::showFailure(error.isEmpty() ? folder : error);
            return app::exitStatus();
        }
        // Reached only after the folder was entered, so a class that failed to start is not
        // recorded here.
        app::ClassFolders::setLastUsed(className);
    }

    // A size given with --zoom wins over the remembered one; it is set before the window is built.
    Module1::displaySize = zoom ? *zoom : app::rememberedDisplaySize();

    roster::RosterWindow window;
    if (classes)
        window.useClasses(&*classes, className);
    window.show();
    const int status = application.exec();
    // A failure shown on the way (a save that failed) outlasts the windows.
    return status != 0 ? status : app::exitStatus();
}
