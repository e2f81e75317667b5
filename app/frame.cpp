#include "frame.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace app {

namespace {
ErrorHandler g_errorHandler;
EndHandler g_endHandler;
bool g_failureShown = false;
}  // namespace

QString applicationTitle()
{
    return QStringLiteral("ぽてらか～");
}

void showError(const QString& text, const QString& title)
{
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    if (g_errorHandler) {
        g_errorHandler(text, shownTitle);
        return;
    }
    // Right after a file dialog closes no window may be active yet: the box
    // then goes over the modal window that opened the dialog.
    QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow()
                                                   : QApplication::activeModalWidget();
    QMessageBox box(QMessageBox::Critical, shownTitle, text, QMessageBox::Ok, parent);
    // A box without a parent is a window of its own; closing it must not
    // end the program as the last window closed.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.exec();
}

void showFailure(const QString& text, const QString& title)
{
    g_failureShown = true;
    showError(text, title);
}

int exitStatus() { return g_failureShown ? kFailureExitStatus : 0; }

void resetExitStatus() { g_failureShown = false; }

void endProgram()
{
    if (g_endHandler)
        g_endHandler();
    std::fflush(nullptr);
    std::_Exit(exitStatus());
}

void setErrorHandler(ErrorHandler handler) { g_errorHandler = std::move(handler); }
void setEndHandler(EndHandler handler) { g_endHandler = std::move(handler); }

}  // namespace app
