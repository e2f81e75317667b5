// The empty roster store of a new working folder.

#include "datafiles.h"

#include "store/storeschema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace data {

// Has store::createEmptyStore make the file, and turns a failure into a false result with one line
// on standard error.
bool writeEmptyStore(const QString& path)
{
    QString error;
    if (store::createEmptyStore(path, &error))
        return true;
    // If something exists at the path after the failure, a fixed message replaces the error text.
    std::fprintf(stderr, "erabota-makedata: %s: %s\n", qUtf8Printable(path),
                 qUtf8Printable(QFileInfo::exists(path)
                                    ? QCoreApplication::translate("makedata", "もうあるので、そのままにしました")
                                    : error));
    return false;
}

}  // namespace data
