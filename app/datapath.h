#pragma once
// Data paths are written the way the game's data folder has always named
// them, with a backslash ("hito\oto1.mid"). This resolves such a path on
// Linux: backslashes separate components, relative paths start at a given
// folder (the class folder), and where a component does not exist with the exact
// spelling a case-insensitive match in its folder is taken (data copied from
// another system often arrives as "HITO/Oto1.MID").

#include <QElapsedTimer>
#include <QHash>
#include <QString>

namespace app {

// The local path for `path`. When nothing matches, the path with '/'
// separators joined to `baseDir` is returned, so that the caller's own
// open fails and reports it. An empty `path` stays empty.
QString resolveDataPath(const QString& path, const QString& baseDir);

// resolveDataPath() in `baseDir` for paths asked for again and again (the
// photos on a reel, 64 times a second): each is remembered while its file is
// there. A missing one is looked for again at most every 2 s, as the
// case-insensitive search lists its folder, which takes milliseconds in a
// folder of thousands.
class DataPaths {
public:
    explicit DataPaths(QString baseDir);
    QString resolve(const QString& path);

private:
    struct Resolution {
        QString file;
        qint64 atMs = 0;  // on m_clock
    };
    QString m_baseDir;
    QHash<QString, Resolution> m_resolved;  // by the path as asked
    QElapsedTimer m_clock;
};

}  // namespace app
