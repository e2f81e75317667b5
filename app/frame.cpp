#include "frame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QKeyEvent>
#include <QPushButton>

namespace app {

namespace {
ErrorHandler g_errorHandler;
ChoiceHandler g_choiceHandler;

// Right after a file dialog closes no window may be active yet: a box then
// goes over the modal window that opened the dialog.
QWidget* boxParent(QWidget* over)
{
    if (over)
        return over;
    return QApplication::activeWindow() ? QApplication::activeWindow() : QApplication::activeModalWidget();
}

// A presenter remote's next key on a message box: its default answer, or
// its OK, as Enter is.
class NextKeyAccepts : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_PageDown)
            return QObject::eventFilter(watched, event);
        auto* box = static_cast<QMessageBox*>(parent());
        if (QPushButton* answer = box->defaultButton())
            answer->click();
        else
            box->accept();
        return true;
    }
};

}  // namespace

QString applicationTitle() { return QStringLiteral("ぽてらか～"); }

QString dataErrorTitle() { return QCoreApplication::translate("app", "データエラー"); }

int askChoice(const QString& text, const QStringList& answers, const QString& title, QWidget* over)
{
    if (g_choiceHandler)
        return g_choiceHandler(text, answers);
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? applicationTitle() : title, text, QMessageBox::NoButton,
                    boxParent(over));
    box.setAttribute(Qt::WA_QuitOnClose, false);
    QList<QAbstractButton*> buttons;
    for (const QString& answer : answers)
        buttons << box.addButton(answer, QMessageBox::AcceptRole);
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
        box.setEscapeButton(buttons.last());
    }
    box.installEventFilter(new NextKeyAccepts(&box));
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return int(chosen >= 0 ? chosen : answers.size() - 1);
}

void showError(const QString& text, const QString& title, QWidget* over)
{
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    if (g_errorHandler) {
        g_errorHandler(text, shownTitle);
        return;
    }
    QMessageBox box(QMessageBox::Critical, shownTitle, text, QMessageBox::Ok, boxParent(over));
    // A box without a parent is a window of its own; closing it must not
    // end the program as the last window closed.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.installEventFilter(new NextKeyAccepts(&box));
    box.exec();
}

void showFailure(const QString& text, const QString& title, QWidget* over)
{
    noteFailure();
    showError(text, title, over);
}

void setErrorHandler(ErrorHandler handler) { g_errorHandler = std::move(handler); }
void setChoiceHandler(ChoiceHandler handler) { g_choiceHandler = std::move(handler); }

}  // namespace app
