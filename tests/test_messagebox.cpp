// A message box is closed from the keyboard or a presenter remote: Enter,
// Return or PageDown press its OK, so that a teacher with only the remote
// in hand is never stuck in front of the class.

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
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << false;
}

void MessageBoxTest::keyClosesTheBox()
{
    QFETCH(int, key);
    QFETCH(bool, closes);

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
    app::showError(QStringLiteral("人数は３人以上にしてください"), QStringLiteral("入力エラー"));
    QCOMPARE(closedByKey, closes);
}

QTEST_MAIN(MessageBoxTest)
#include "test_messagebox.moc"
