#pragma once
// How the program ends: the exit status that tells whoever started it
// whether the user was told of a failure, and the immediate end. The end goes
// through a replaceable handler so that tests see it without a dead process.
// No window here: the store, which has none, registers what must be undone at
// the end (the class lock).

#include <functional>

namespace app {

// From now on the program ends with kFailureExitStatus, without a box: the
// user has been told otherwise (asked, or shown in a window).
void noteFailure();

constexpr int kFailureExitStatus = 1;

// 0, or kFailureExitStatus once a failure has been noted.
int exitStatus();

// Forgets the failures shown so far; for tests that play several runs in
// one process.
void resetExitStatus();

// Ends the process at once with exitStatus(): no further window events, no
// close handling. The end's cleanup runs first.
[[noreturn]] void endProgram();

// What must not outlive the program though no destructor runs at its end
// (the class lock): `cleanup` runs at endProgram(), before anything else
// there; an empty function removes it.
void setEndCleanup(std::function<void()> cleanup);

using EndHandler = std::function<void()>;

// Install a handler in place of the real end; an empty function restores
// the real one. The handler must not return normally (tests throw from it);
// it may read exitStatus().
void setEndHandler(EndHandler handler);

}  // namespace app
