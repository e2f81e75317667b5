// A message box is closed from the keyboard or a presenter remote: Enter,
// Return or PageDown press its OK, or a question's first (default) answer,
// so that a teacher with only the remote in hand is never stuck in front of
// the class.

#include "app/frame.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void keyClosesTheBox_data();
    void keyClosesTheBox();
};

void MessageBoxTest::keyClosesTheBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("question");  // else the error box
    for (const bool question : {false, true}) {
        const char* box = question ? "question" : "error";
        QTest::addRow("%s, PageDown", box) << int(Qt::Key_PageDown) << true << question;
        QTest::addRow("%s, Return", box) << int(Qt::Key_Return) << true << question;
        QTest::addRow("%s, Enter", box) << int(Qt::Key_Enter) << true << question;
        QTest::addRow("%s, PageUp", box) << int(Qt::Key_PageUp) << false << question;
    }
}

void MessageBoxTest::keyClosesTheBox()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(bool, question);

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bool closedByKey = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowActive(box));
        // Through the window, as the window system delivers a key.
        QTest::keyClick(box->windowHandle(), Qt::Key(key));
        closedByKey = !box->isVisible();
        // Whatever the key did, the box goes.
        if (box->isVisible())
            box->reject();
    });
    if (!question) {
        app::showError(QStringLiteral("人数は３人以上にしてください"), QStringLiteral("入力エラー"));
        QCOMPARE(closedByKey, closes);
        return;
    }
    // The box closed otherwise (rejected above) gives the last answer.
    const int answer = app::askChoice(
        QStringLiteral("別のパソコンで開いたままになっています。"),
        {QStringLiteral("引き継いで開く"), QStringLiteral("見るだけで開く"), QStringLiteral("終わる")});
    QCOMPARE(closedByKey, closes);
    QCOMPARE(answer, closes ? 0 : 2);
}

QTEST_MAIN(MessageBoxTest)
#include "test_messagebox.moc"
