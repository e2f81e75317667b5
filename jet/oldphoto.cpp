#include "oldphoto.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace jet {

namespace {

// The parts of `storedPath` that can name something on another computer:
// without a drive letter ("C:" of "C:\a" or of the drive-relative "C:a"), a
// UNC server and share ("\\server\share\a"), "." and what ".." takes back.
QStringList pathParts(const QString& storedPath)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    QStringList parts = storedPath.split(separators);
    const bool unc = parts.size() > 2 && parts[0].isEmpty() && parts[1].isEmpty();
    if (unc)
        parts.remove(0, std::min<qsizetype>(parts.size(), 4));  // "", "", server, share
    else if (!parts.isEmpty())
        parts[0].remove(drive);

    QStringList kept;
    for (const QString& part : std::as_const(parts)) {
        if (part == u"..") {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!part.isEmpty() && part != u".") {
            kept << part;
        }
    }
    return kept;
}

// A name as Windows compares it.
QString comparable(const QString& name) { return name.normalized(QString::NormalizationForm_C).toCaseFolded(); }

// The files under `folder` whose path below it is `parts`, each part
// compared as Windows does: several where only case or normalisation differs.
QStringList filesAt(const QString& folder, const QStringList& parts)
{
    QStringList reached{folder};
    for (qsizetype i = 0; i < parts.size() && !reached.isEmpty(); ++i) {
        const QString wanted = comparable(parts[i]);
        const bool last = i == parts.size() - 1;
        QStringList next;
        for (const QString& dir : std::as_const(reached)) {
            const QStringList entries
                = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (comparable(entry) != wanted)
                    continue;
                const QString path = dir + u'/' + entry;
                const QFileInfo info(path);
                if (last ? info.isFile() : info.isDir())
                    next << path;
            }
        }
        reached = next;
    }
    return reached;
}

}  // namespace

PhotoLookup findOldPhoto(const QString& storedPath, const QStringList& folders)
{
    const QStringList parts = pathParts(storedPath);
    for (qsizetype length = parts.size(); length > 0; --length) {
        const QStringList end = parts.sliced(parts.size() - length);
        QStringList found;
        QSet<QString> seen;  // one file reached through two folders counts once
        for (const QString& folder : folders) {
            if (folder.isEmpty())
                continue;
            for (const QString& file : filesAt(QDir::cleanPath(folder), end)) {
                const QString canonical = QFileInfo(file).canonicalFilePath();
                if (!seen.contains(canonical)) {
                    seen.insert(canonical);
                    found << file;
                }
            }
        }
        if (found.size() == 1)
            return {PhotoMatch::Found, found.first(), {}};
        if (found.size() > 1) {
            found.sort();
            return {PhotoMatch::Ambiguous, {}, found};
        }
    }
    return {};
}

}  // namespace jet
