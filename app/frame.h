#pragma once
// The two common services of the program: the error message box and the
// immediate end. Both go through replaceable handlers so that tests can see
// what a user would have seen without a modal box or a dead process. The
// frame also remembers whether the user was told of a failure, so that the
// end reports it to whoever started the program.

#include <QString>
#include <QStringList>
#include <functional>

namespace app {

// Title of message boxes that are given none.
QString applicationTitle();

// Title of the boxes saying the roster's data could not be read, saved or used.
QString dataErrorTitle();

// Modal box with the stop icon and one OK button, which Enter and a
// presenter remote's PageDown press; returns when it is closed.
void showError(const QString& text, const QString& title = {});

// The box of showError for a failure the user cannot mend in the window
// (a store that cannot be read or saved); from then on the program ends with
// kFailureExitStatus.
void showFailure(const QString& text, const QString& title = {});

// A question box with one button per answer, the first the default, which
// Enter and PageDown choose; returns the index of the answer chosen (the
// last when the box is closed without one).
int askChoice(const QString& text, const QStringList& answers, const QString& title = {});

// From now on the program ends with kFailureExitStatus, without a box: the
// user has been told otherwise (asked, or shown in a window).
void noteFailure();

constexpr int kFailureExitStatus = 1;

// 0, or kFailureExitStatus once showFailure has been called.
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

using ErrorHandler = std::function<void(const QString& text, const QString& title)>;
using EndHandler = std::function<void()>;
using ChoiceHandler = std::function<int(const QString& text, const QStringList& answers)>;

// Install a handler in place of the real box / the real end; an empty
// function restores the real one. The end handler must not return normally
// (tests throw from it); it may read exitStatus().
void setErrorHandler(ErrorHandler handler);
void setEndHandler(EndHandler handler);
void setChoiceHandler(ChoiceHandler handler);

}  // namespace app
