/*
 * Turns a data path as written into a file on disk. resolveDataPath() tries the exact spelling
 * first and walks the path component by component only when that fails. DataPaths remembers the
 * answers, found or not, and decides by age and existence when to search again.
 */
#include "datapath.h"

#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

constexpr qint64 kMissingRetryMs = 2000;

// The entry of `dir` named `name`, exactly or else ignoring case.
QString matchEntry(const QDir& dir, const QString& name)
{
    // The exact spelling wins, so where "hito" and "HITO" both exist the one asked for is taken,
    // and the folder is not listed.
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

}  // namespace

QString resolveDataPath(const QString& path, const QString& baseDir)
{
    if (path.isEmpty())
        return {};
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));

    const bool absolute = slashed.startsWith(QLatin1Char('/'));
    const QString literal = absolute ? QDir::cleanPath(slashed) : QDir::cleanPath(QDir(baseDir).filePath(slashed));
    if (QFileInfo::exists(literal))
        return literal;

    // For "hito\oto1.mid" stored as "HITO/Oto1.MID", the walk enters HITO, then returns the match
    // for the last part. A part without a match gives back the literal path.
    QDir dir(absolute ? QStringLiteral("/") : baseDir);
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            if (!dir.cd(part))
                return literal;
            continue;
        }
        const QString entry = matchEntry(dir, part);
        if (entry.isEmpty())
            return literal;
        if (i == parts.size() - 1)
            return QDir::cleanPath(dir.filePath(entry));
        if (!dir.cd(entry))
            return literal;
    }
    return literal;
}

DataPaths::DataPaths(QString baseDir) : m_baseDir(std::move(baseDir)) { m_clock.start(); }

QString DataPaths::resolve(const QString& path)
{
    const qint64 now = m_clock.elapsed();
    const auto it = m_resolved.constFind(path);
    // A miss noted at 1000 ms is repeated without touching the disk until 2999 and searched again
    // from 3000; a found file needs just the existence check by then.
    if (it != m_resolved.cend() && (now - it->atMs < kMissingRetryMs || QFileInfo::exists(it->file)))
        return it->file;
    const QString file = resolveDataPath(path, m_baseDir);
    m_resolved.insert(path, {file, now});
    return file;
}

}  // namespace app
