// "参照" on a readable photo opens the take-in dialog: the square starts as
// the largest one the reels show (of a tall photo its top) and follows a drag; "とりこむ" saves the square in
// the working folder's photos/ and the row gets that relative path;
// "そのまま使う" gives the row the chosen file as before; "キャンセル" leaves
// the row as it was. The square shows where the helmet's face opening will
// be. The dialog opens at the display size of its window. The photo is
// decoded off the window thread: the window's timers run before the dialog.

#include "rosterfixture.h"

#include "app/datapath.h"
#include "app/scaledlayout.h"
#include "photos/cropview.h"
#include "photos/phototakeindialog.h"
#include "assets/artwork.h"
#include "roster/rosterwindow.h"

#include <QApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using roster::RosterWindow;

namespace {

// A 3000 x 4000 portrait, grey with a red band at y 0..200: the top of the
// default square.
bool writePortrait(const QString& path)
{
    QImage image(3000, 4000, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    QPainter(&image).fillRect(0, 0, 3000, 200, Qt::red);
    return image.save(path, "JPEG", 90);
}

bool isRed(const QColor& c) { return c.red() > 170 && c.green() < 80 && c.blue() < 80; }

// What the dialog showed, seen from inside it while it runs.
struct Seen {
    bool opened = false;
    bool tickedBefore = false;  // a timer of the window thread ran before the dialog was up
    QRect crop;                 // photo pixels, at first
    QRect cropOnScreen;         // view pixels, at first
    QSize view;
    QRect dragged;  // photo pixels, after the drag
    QRect draggedOnScreen;
};

}  // namespace

class PhotoTakeInDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void choices_data();
    void choices();
    void faceOpeningIsMarked();
    void opensAtTheWindowsSize();
    void undecodablePhotoIsSaidSo_data();
    void undecodablePhotoIsSaidSo();

private:
    QTemporaryDir m_photos;
    QString m_portrait;
};

void PhotoTakeInDialogTest::initTestCase()
{
    m_portrait = m_photos.filePath(QStringLiteral("IMG_0002.JPG"));
    QVERIFY(writePortrait(m_portrait));
}

void PhotoTakeInDialogTest::choices_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("dragPixels");  // down, in view pixels, before the button
    QTest::addColumn<QString>("photo");   // the row's photo path afterwards; "*" is the chosen file

    QTest::newRow("take in as offered") << "takeIn" << 0 << "photos/山田.jpg";
    QTest::newRow("take in, square dragged down") << "takeIn" << 40 << "photos/山田.jpg";
    QTest::newRow("use as it is") << "useAsIs" << 0 << "*";
    QTest::newRow("cancel") << "cancel" << 40 << "old.jpg";
}

void PhotoTakeInDialogTest::choices()
{
    QFETCH(QString, button);
    QFETCH(int, dragPixels);
    QFETCH(QString, photo);
    if (photo == QLatin1String("*"))
        photo = m_portrait;

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    window.show();
    window.setPhotoChooser([this](QWidget*, const QString&) { return m_portrait; });
    auto* name = control<QLineEdit>(window, QStringLiteral("Text1_2"));
    auto* path = control<QLineEdit>(window, QStringLiteral("Text2_2"));
    name->setText(QStringLiteral("山田"));
    path->setText(QStringLiteral("old.jpg"));

    Seen seen;
    QTimer::singleShot(0, this, [&] { seen.tickedBefore = !QApplication::activeModalWidget(); });
    const auto watching = whenModal<photos::PhotoTakeInDialog>([&](photos::PhotoTakeInDialog* dialog) {
        // Whatever fails here, the dialog must not stay open.
        const auto closeAnyway = qScopeGuard([dialog] {
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("写真をとりこむ"));
        auto* view = dialog->findChild<photos::CropView*>(QStringLiteral("cropView"));
        QVERIFY(view);
        seen.opened = true;
        seen.crop = view->crop();
        seen.cropOnScreen = view->cropOnScreen();
        seen.view = view->size();
        if (dragPixels != 0) {
            const QPoint from = view->cropOnScreen().center();
            QTest::mousePress(view, Qt::LeftButton, {}, from);
            QTest::mouseMove(view, from + QPoint(0, dragPixels / 2));
            QTest::mouseMove(view, from + QPoint(0, dragPixels));
            QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(0, dragPixels));
        }
        seen.dragged = view->crop();
        seen.draggedOnScreen = view->cropOnScreen();
        auto* chosen = dialog->findChild<QPushButton*>(button);
        QVERIFY(chosen);
        chosen->click();
    });
    control<QPushButton>(window, QStringLiteral("Command1_2"))->click();

    QVERIFY(seen.opened);
    QVERIFY(seen.tickedBefore);
    // The largest square, the upper part of the upright photo and of the view,
    // where the reels would show it.
    QCOMPARE(seen.crop, QRect(0, 0, 3000, 3000));
    QCOMPARE(seen.cropOnScreen.left(), 0);
    QCOMPARE(seen.cropOnScreen.width(), seen.view.width());
    QVERIFY(std::abs(seen.cropOnScreen.top()) <= 1);
    // A drag moves the square by as much as the mouse, and only moves it.
    const double photoPerViewPixel = 4000.0 / seen.view.height();
    QVERIFY(std::abs(seen.draggedOnScreen.top() - seen.cropOnScreen.top() - dragPixels) <= 1);
    QVERIFY(std::abs(seen.dragged.top() - dragPixels * photoPerViewPixel) <= photoPerViewPixel);
    QCOMPARE(seen.dragged.size(), seen.crop.size());
    QCOMPARE(seen.dragged.left(), 0);

    QCOMPARE(path->text(), photo);
    const QString photos = fixture.path() + QStringLiteral("/photos");
    if (button != QLatin1String("takeIn")) {
        QVERIFY(!QFileInfo::exists(photos));
        return;
    }
    // Relative to the class folder, where the game looks photo paths up.
    const QString file = app::resolveDataPath(path->text(), fixture.path());
    QCOMPARE(file, photos + QStringLiteral("/山田.jpg"));
    QImageReader reader(file);
    const QImage taken = reader.read();
    QCOMPARE(taken.size(), QSize(1024, 1024));
    // The red band tops the square as offered and is left above it once dragged.
    QCOMPARE(isRed(taken.pixelColor(512, 10)), dragPixels == 0);
    QVERIFY(!isRed(taken.pixelColor(512, 600)));
    QVERIFY(fixture.messages.isEmpty());
}

void PhotoTakeInDialogTest::faceOpeningIsMarked()
{
    // A square grey photo: the square is the whole view.
    QImage photo(600, 600, QImage::Format_RGB32);
    const QColor grey(200, 200, 200);
    photo.fill(grey);
    photos::CropView view(photo, QSize(600, 600));
    QCOMPARE(view.cropOnScreen(), QRect(0, 0, 600, 600));
    const QImage shown = view.grab().toImage();

    // The opening as the helmet itself has it: its transparent hole.
    const QImage helmet = picker::helmetImage(0, QSize(600, 600));
    QRect hole;
    for (int y = 0; y < helmet.height(); ++y)
        for (int x = 0; x < helmet.width(); ++x)
            if (helmet.pixelColor(x, y).alpha() < 128)
                hole |= QRect(x, y, 1, 1);
    QVERIFY(hole.width() > 200 && hole.height() > 200);

    // An outline along each edge of the hole (within 2 pixels), the photo
    // left clear inside it.
    const auto outlined = [&](QPoint at) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (shown.pixelColor(at + QPoint(dx, dy)) != grey)
                    return true;
        return false;
    };
    const QPoint centre = hole.center();
    for (const QPoint edge : {QPoint(hole.left(), centre.y()), QPoint(hole.right(), centre.y()),
                              QPoint(centre.x(), hole.top()), QPoint(centre.x(), hole.bottom())})
        QVERIFY2(outlined(edge), qPrintable(QStringLiteral("%1,%2").arg(edge.x()).arg(edge.y())));
    QCOMPARE(shown.pixelColor(centre), grey);
    QCOMPARE(shown.pixelColor(hole.left() - 20, centre.y()), grey);
}

void PhotoTakeInDialogTest::opensAtTheWindowsSize()
{
    QImage photo(600, 800, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    QWidget window;
    app::relayout(&window, app::Scale(2.0));
    photos::PhotoTakeInDialog atTwice(photo, &window);
    photos::PhotoTakeInDialog atDesign(photo, nullptr);
    QVERIFY(std::abs(atTwice.font().pixelSize() - atDesign.font().pixelSize() * 2) <= 1);
    // Its message boxes grow like it.
    QCOMPARE(app::displayZoom(&atTwice), 2.0);
}

void PhotoTakeInDialogTest::undecodablePhotoIsSaidSo_data()
{
    QTest::addColumn<int>("answer");  // 0 このまま入れる, 1 入れない
    QTest::newRow("このまま入れる") << 0;
    QTest::newRow("入れない") << 1;
}

// "参照" on a file that is there but no picture: no take-in window, the
// teacher is told why and what the game will show, and decides.
void PhotoTakeInDialogTest::undecodablePhotoIsSaidSo()
{
    QFETCH(int, answer);

    RosterFixture fixture;
    QVERIFY(fixture.isValid());
    const QString broken = fixture.path() + QStringLiteral("/IMG_0003.JPG");
    QVERIFY(writeFile(broken, QByteArray("\xFF\xD8\xFF\xE0 cut short", 15)));
    RosterWindow window(fixture.path(), {}, [](auto&&...) {});
    window.setPhotoChooser([&](QWidget*, const QString&) { return broken; });
    fixture.answer = answer;
    auto* path = control<QLineEdit>(window, QStringLiteral("Text2_2"));
    path->setText(QStringLiteral("old.jpg"));

    control<QPushButton>(window, QStringLiteral("Command1_2"))->click();
    QCOMPARE(fixture.questions.size(), 1);
    QVERIFY2(fixture.questions[0].contains(QStringLiteral("は写真として読めないので、正方形に取り込めません")),
             qPrintable(fixture.questions[0]));
    QCOMPARE(path->text(), answer == 0 ? broken : QStringLiteral("old.jpg"));
    QVERIFY(!QFileInfo::exists(fixture.path() + QStringLiteral("/photos")));
}

QTEST_MAIN(PhotoTakeInDialogTest)
#include "test_phototakeindialog.moc"
