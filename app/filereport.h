#pragma once
// A data file the game cannot use (a sound, the race picture) is left out and
// the game goes on; whoever reads the terminal learns which file and why, in
// one line, the first time that file fails in this run. A file that fails at
// every reel start would otherwise fill the terminal.

#include <QString>
#include <functional>

namespace app {

// Writes "erabota: <path>: <problem>" to standard error, unless `path` has
// already been reported in this run. Safe from any thread.
void reportFileProblem(const QString& path, const QString& problem);

using FileProblemHandler = std::function<void(const QString& path, const QString& problem)>;

// Install a handler that receives first reports in place of standard error
// (tests); an empty function restores standard error. Paths already reported
// stay reported.
void setFileProblemHandler(FileProblemHandler handler);

}  // namespace app
