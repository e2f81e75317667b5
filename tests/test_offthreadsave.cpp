// A write to the store runs off the window thread: the window goes on
// drawing and running its timers, and says "保存中…" once the write has
// taken longer than the note's delay - a slow disk must not look like a
// frozen game. A file read the same way says "読み込み中…".

#include "app/offthreadsave.h"

#include <QLabel>
#include <QTest>
#include <QThread>

#include <future>

using namespace std::chrono_literals;

namespace {

QLabel* savingNote(const QWidget& window)
{
    return window.findChild<QLabel*>(QStringLiteral("savingNote"), Qt::FindDirectChildrenOnly);
}

}  // namespace

class TestOffThreadSave : public QObject {
    Q_OBJECT

private slots:
    void aSlowWriteLeavesTheWindowRunningAndSaysSo_data();
    void aSlowWriteLeavesTheWindowRunningAndSaysSo();
    void aQuickWriteShowsNoNote();
};

void TestOffThreadSave::aSlowWriteLeavesTheWindowRunningAndSaysSo_data()
{
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("noteText");
    QTest::newRow("a write") << false << "保存中…";
    QTest::newRow("a read") << true << "読み込み中…";
}

void TestOffThreadSave::aSlowWriteLeavesTheWindowRunningAndSaysSo()
{
    QFETCH(bool, reading);
    QFETCH(QString, noteText);

    QWidget window;
    window.resize(800, 600);
    window.show();

    // The write cannot end before the window thread has shown the note: it
    // waits for the window's own timer to let it go.
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    QThread* writer = nullptr;
    int ticks = 0;
    bool noteSeen = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, &window, [&] {
        ++ticks;
        const QLabel* note = savingNote(window);
        if (noteSeen || !note || !note->isVisible())
            return;
        noteSeen = true;
        QCOMPARE(note->text(), noteText);
        // Inside the window and in front of what it shows.
        QVERIFY(window.rect().contains(note->geometry()));
        letGo.set_value();
    });
    watcher.start(0);

    const int result = app::offWindowThread(
        &window,
        [&] {
            writer = QThread::currentThread();
            released.wait();
            return 42;
        },
        0ms, reading ? app::readingNoteText() : app::savingNoteText());
    watcher.stop();

    QCOMPARE(result, 42);
    QVERIFY(noteSeen);
    QVERIFY(ticks >= 1);
    QVERIFY(writer != nullptr);
    QVERIFY(writer != QThread::currentThread());
    // Gone once the write has ended.
    const QLabel* note = savingNote(window);
    QVERIFY(!note || !note->isVisible());
}

void TestOffThreadSave::aQuickWriteShowsNoNote()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    bool ran = false;
    app::runOffWindowThread(
        &window, [&ran] { ran = true; }, 1h);
    QVERIFY(ran);
    QVERIFY(!savingNote(window));
}

QTEST_MAIN(TestOffThreadSave)
#include "test_offthreadsave.moc"
