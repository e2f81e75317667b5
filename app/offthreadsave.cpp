#include "offthreadsave.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <memory>

namespace app {

namespace {

// At the top of the window, clear of the winner's photo in the middle,
// large enough to read from the back of the room at any display size.
void showNote(QWidget* window, const QString& text)
{
    auto* note = new QLabel(text, window);
    note->setObjectName(QStringLiteral("savingNote"));
    note->setAttribute(Qt::WA_DeleteOnClose);
    QFont font = note->font();
    font.setPixelSize(std::max(16, window->height() / 18));
    note->setFont(font);
    note->setStyleSheet(QStringLiteral("QLabel { background: #ffffe0; color: black; border: 2px solid black; "
                                       "padding: 0.3em 1em; }"));
    note->adjustSize();
    note->move((window->width() - note->width()) / 2, window->height() / 20);
    note->raise();
    note->show();
}

// A window closed from its frame meanwhile would start its end, and its
// save, in the middle of this one: the request is refused and may be made
// again afterwards.
class CloseRequestsRefused : public QObject {
public:
    CloseRequestsRefused() { QCoreApplication::instance()->installEventFilter(this); }
    ~CloseRequestsRefused() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !event->spontaneous())
            return QObject::eventFilter(watched, event);
        event->ignore();
        return true;
    }
};

}  // namespace

QString savingNoteText() { return QCoreApplication::translate("app", "保存中…"); }

QString readingNoteText() { return QCoreApplication::translate("app", "読み込み中…"); }

void runOffWindowThread(QWidget* window, const std::function<void()>& work, std::chrono::milliseconds noteAfter,
                        const QString& note)
{
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create(work));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer noteTimer;
    noteTimer.setSingleShot(true);
    if (window)
        QObject::connect(&noteTimer, &QTimer::timeout, window, [window, note] { showNote(window, note); });
    noteTimer.start(noteAfter);
    const CloseRequestsRefused refused;
    thread->start();
    // Keys and clicks are kept for after the write; painting and timers go on.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    noteTimer.stop();
    if (window) {
        if (auto* note = window->findChild<QLabel*>(QStringLiteral("savingNote"), Qt::FindDirectChildrenOnly))
            note->close();
    }
}

}  // namespace app
