// The character stands at x = round((window left + dx) / 15),
// y = round((window top + 10000) / 15) screen pixels, halves to even, taken
// from the picker window's outer position at the time of the announcement.

#include "announcer/announcer.h"

#include <QTest>
#include <QWidget>

// Checks the twips-to-pixels arithmetic on plain numbers from a table, then the overload that
// takes a widget, which has to read the window's position anew on each call.
class AnnouncementPositionTest : public QObject {
    Q_OBJECT
private slots:
    void fromTwips_data();
    void fromTwips();
    void followsAMovedWindow();
};

void AnnouncementPositionTest::fromTwips_data()
{
    QTest::addColumn<double>("left");  // twips
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("dx");
    QTest::addColumn<QPoint>("expected");  // pixels

    QTest::newRow("drivers") << 2025.0 << 1560.0 << 9000.0 << QPoint(735, 771);
    QTest::newRow("winner") << 2025.0 << 1560.0 << 11500.0 << QPoint(902, 771);
    QTest::newRow("window at the origin") << 0.0 << 0.0 << 9000.0 << QPoint(600, 667);
    // 10507.5 / 15 is 700.5 and goes down to 700, while the next row's 701.5 goes up to 702;
    // rounding halves always up or always down fails one of the two.
    QTest::newRow("x half rounds down to even") << 1507.5 << 500.0 << 9000.0 << QPoint(700, 700);
    QTest::newRow("x half rounds up to even") << 1522.5 << 500.0 << 9000.0 << QPoint(702, 700);
    QTest::newRow("y half rounds down to even") << 1500.0 << -2492.5 << 9000.0 << QPoint(700, 500);
    QTest::newRow("y half rounds up to even") << 1500.0 << -2477.5 << 9000.0 << QPoint(700, 502);
    // x is -1.5 and becomes -2, y is -0.5 and becomes 0, so neither halves up nor halves away from
    // zero passes.
    QTest::newRow("negative half to even") << -9022.5 << -10007.5 << 9000.0 << QPoint(-2, 0);
    // A negative left counts as it is: 8500 / 15 gives 567, where a left clamped to 0 would give
    // 767.
    QTest::newRow("left of the screen") << -3000.0 << 0.0 << 11500.0 << QPoint(567, 667);
}

void AnnouncementPositionTest::fromTwips()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, dx);
    QFETCH(QPoint, expected);
    QCOMPARE(announcer::announcementPosition(left, top, dx), expected);
}

void AnnouncementPositionTest::followsAMovedWindow()
{
    QWidget window;
    window.resize(300, 200);
    window.move(100, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // At 15 twips a pixel, x is 100 + 600 and y is 50 + 666.67, rounded to 717.
    QCOMPARE(announcer::announcementPosition(window, 9000), QPoint(700, 717));

    window.move(300, 120);
    // The window system may apply a move late, so this polls until the new position is reported.
    QTRY_COMPARE(window.pos(), QPoint(300, 120));
    QCOMPARE(announcer::announcementPosition(window, 9000), QPoint(900, 787));
    QCOMPARE(announcer::announcementPosition(window, 11500), QPoint(1067, 787));
}

QTEST_MAIN(AnnouncementPositionTest)
#include "test_announcementposition.moc"
