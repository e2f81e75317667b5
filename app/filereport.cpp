#include "filereport.h"

#include <QSet>
#include <cstdio>
#include <mutex>

namespace app {

namespace {
std::mutex g_mutex;  // reports come from the window thread and the music loader
QSet<QString> g_reported;
FileProblemHandler g_handler;
}  // namespace

void reportFileProblem(const QString& path, const QString& problem)
{
    std::lock_guard lock(g_mutex);
    if (g_reported.contains(path))
        return;
    g_reported.insert(path);
    if (g_handler) {
        g_handler(path, problem);
        return;
    }
    QString line = problem;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));  // one line, whatever a library said
    std::fprintf(stderr, "erabota: %s: %s\n", qUtf8Printable(path), qUtf8Printable(line));
}

void setFileProblemHandler(FileProblemHandler handler)
{
    std::lock_guard lock(g_mutex);
    g_handler = std::move(handler);
}

}  // namespace app
