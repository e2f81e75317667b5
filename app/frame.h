#pragma once
// The program's message boxes: an error, a failure the user cannot mend, a
// question. They go through replaceable handlers so that tests can see what
// a user would have seen without a modal box. A failure shown is noted for
// the exit status (programend.h, which also holds the immediate end).

#include "app/programend.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace app {

// Title of message boxes that are given none.
QString applicationTitle();

// Title of the boxes saying the roster's data could not be read, saved or used.
QString dataErrorTitle();

// Each box goes over the active window, or over `over` when it is given: a
// window not shown yet (a question before the roster opens), whose display
// size the box then takes.

// Modal box with the stop icon and one OK button, which Enter and a
// presenter remote's PageDown press; returns when it is closed.
void showError(const QString& text, const QString& title = {}, QWidget* over = nullptr);

// The box of showError for a failure the user cannot mend in the window
// (a store that cannot be read or saved); from then on the program ends with
// kFailureExitStatus.
void showFailure(const QString& text, const QString& title = {}, QWidget* over = nullptr);

// A question box with one button per answer, the first the default, which
// Enter and PageDown choose; returns the index of the answer chosen (the
// last when the box is closed without one).
int askChoice(const QString& text, const QStringList& answers, const QString& title = {}, QWidget* over = nullptr);

using ErrorHandler = std::function<void(const QString& text, const QString& title)>;
using ChoiceHandler = std::function<int(const QString& text, const QStringList& answers)>;

// Install a handler in place of the real box; an empty function restores
// the real one.
void setErrorHandler(ErrorHandler handler);
void setChoiceHandler(ChoiceHandler handler);

}  // namespace app
