#include "datafiles.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace data {

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // flush() reports what a full disk refuses; write() only fills Qt's buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "erabota-makedata: %s\n",
                     qUtf8Printable(
                         QCoreApplication::translate("makedata", "%1 を書けません：%2").arg(path, file.errorString())));
        return false;
    }
    return true;
}

}  // namespace data
