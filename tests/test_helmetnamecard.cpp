// A row without a photo plays as a name card. In the race only the helmet's
// face opening shows the card, so there it is laid out for the opening: at
// the design size and at twice it, every stroke of the name lies inside the
// opening (a rounded rectangle, 68..232 across and 98..238 down with corners
// of 46 in the helmet drawing's 300 units), and the name fills the opening
// as far as it fits, on several lines where it must.

#include "offscreenscreens.h"
#include "pickerfakes.h"

#include "picker/picturebox.h"
#include "picker/pickerwindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using picker::PickerWindow;
using picker::PictureBox;

namespace {

// The opening of a helmet `side` pixels square, less `margin` pixels all round.
bool inOpening(QPointF p, double side, double margin)
{
    const double unit = side / 300;
    const QRectF box = QRectF(68 * unit, 98 * unit, 164 * unit, 140 * unit).adjusted(margin, margin, -margin, -margin);
    const double radius = 46 * unit - margin;
    if (!box.contains(p))
        return false;
    // Within a corner's square only inside its arc.
    const double cx = std::clamp(p.x(), box.left() + radius, box.right() - radius);
    const double cy = std::clamp(p.y(), box.top() + radius, box.bottom() - radius);
    return std::hypot(p.x() - cx, p.y() - cy) <= radius;
}

// The name's strokes: the card is a light colour, its name near black.
bool isInk(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 70; }

}  // namespace

class HelmetNameCardTest : public QObject {
    Q_OBJECT
private slots:
    void nameFitsTheOpening_data();
    void nameFitsTheOpening();

private:
    picker::PhotoDecoder m_decoder;
    RecordingSound m_sound;
};

void HelmetNameCardTest::nameFitsTheOpening_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("name");
    for (const int percent : {100, 200}) {
        QTest::addRow("short name, %d%%", percent) << percent << QStringLiteral("ゆい");
        QTest::addRow("family and given name, %d%%", percent) << percent << QStringLiteral("山田　太郎");
        QTest::addRow("twelve characters, the most a name has, %d%%", percent)
            << percent << QStringLiteral("あいうえおかきくけこさし");
    }
}

void HelmetNameCardTest::nameFitsTheOpening()
{
    QFETCH(int, percent);
    QFETCH(QString, name);

    picker::RoundSetup round = testRound(3);
    for (int i = 0; i < 3; ++i) {
        round.Participants.names[i] = name;
        round.Participants.pictures[i].clear();
    }
    round.displaySize = app::DisplaySize{percent};
    picker::PhotoCache photoCache(m_decoder);
    PickerWindow window(false, m_sound, photoCache, round);
    stopReels(window);
    button(window, "Command5")->click();

    auto* photo = control<PictureBox>(window, "Image1");
    auto* helmet = control<PictureBox>(window, "Image7");
    // The photo lies under the helmet, box on box.
    QCOMPARE(photo->geometry().topLeft(), helmet->geometry().topLeft());
    QCOMPARE(photo->width(), qRound(2000 * percent / 100.0 / 15));
    const QImage card = photo->image().convertToFormat(QImage::Format_RGB32);
    const double side = card.width();

    // Every stroke inside the opening, clear of its rim (a stroke of 6 units
    // centred on its edge) by a pixel.
    const double rim = 3 * side / 300 + 1;
    QRect ink;
    for (int y = 0; y < card.height(); ++y) {
        for (int x = 0; x < card.width(); ++x) {
            if (!isInk(card.pixel(x, y)))
                continue;
            QVERIFY2(inOpening(QPointF(x + 0.5, y + 0.5), side, rim),
                     qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            ink |= QRect(x, y, 1, 1);
        }
    }
    // As large as the opening lets it be: across most of it one way or the other.
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.width() > 0.5 * 164 / 300 * side || ink.height() > 0.5 * 140 / 300 * side,
             qPrintable(QStringLiteral("%1 x %2 of %3").arg(ink.width()).arg(ink.height()).arg(side)));

    // And the class sees it through the helmet, inside its rim.
    const QImage shown = window.grab(helmet->geometry()).toImage();
    int inkShown = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            inkShown += isInk(shown.pixel(x, y))
                && inOpening(QPointF(x + 0.5, y + 0.5), shown.width(), 3 * shown.width() / 300.0 + 1);
        }
    }
    QVERIFY(inkShown > 0);
}

int main(int argc, char* argv[])
{
    // Room for the window at twice the design.
    QTemporaryDir dir;
    useOffscreenScreens(dir, {{{2560, 1600}}}, false);
    QApplication app(argc, argv);
    HelmetNameCardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_helmetnamecard.moc"
