// The empty roster store of a new working folder.

#include "datafiles.h"

#include "store/storeschema.h"

#include <QFileInfo>
#include <cstdio>

namespace data {

bool writeEmptyStore(const QString& path)
{
    QString error;
    if (store::createEmptyStore(path, &error))
        return true;
    std::fprintf(stderr, "erabota-makedata: %s: %s\n", qPrintable(path),
                 QFileInfo::exists(path) ? "already exists, kept as it is" : qPrintable(error));
    return false;
}

}  // namespace data
