#pragma once
// The two common services of the program: the error message box and the
// immediate end. Both go through replaceable handlers so that tests can see
// what a user would have seen without a modal box or a dead process.

#include <QString>
#include <functional>

namespace app {

// Title of message boxes that are given none.
QString applicationTitle();

// Modal box with the stop icon and one OK button; returns when it is closed.
void showError(const QString& text, const QString& title = {});

// Ends the process at once: no further window events, no close handling.
[[noreturn]] void endProgram();

using ErrorHandler = std::function<void(const QString& text, const QString& title)>;
using EndHandler = std::function<void()>;

// Install a handler in place of the real box / the real end; an empty
// function restores the real one. The end handler must not return normally
// (tests throw from it).
void setErrorHandler(ErrorHandler handler);
void setEndHandler(EndHandler handler);

}  // namespace app
