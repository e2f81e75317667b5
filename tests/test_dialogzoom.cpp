// Dialogs and message boxes opened from a window at a display size open at
// that size: their text and the style's sizes (check boxes, frames) grow by
// the window's zoom, so that a box on a projector reads like the windows
// around it. A dialog sized by its own layout at another zoom keeps it, and
// its own dialogs grow like it.

#include "app/scaledlayout.h"
#include "app/zoomstyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

class DialogZoomTest : public QObject {
    Q_OBJECT
private slots:
    void dialogsTakeTheWindowsSize_data();
    void dialogsTakeTheWindowsSize();
    void aDialogSizedItselfKeepsItsSize();
};

using MakeDialog = std::function<QWidget*(QWidget* parent)>;
Q_DECLARE_METATYPE(MakeDialog)

void DialogZoomTest::dialogsTakeTheWindowsSize_data()
{
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<double>("zoom");

    const MakeDialog box = [](QWidget* parent) {
        return new QMessageBox(QMessageBox::Critical, QStringLiteral("データエラー"), QStringLiteral("保存できません"),
                               QMessageBox::Ok, parent);
    };
    const MakeDialog files = [](QWidget* parent) {
        auto* dialog = new QFileDialog(parent, QStringLiteral("読み込み"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        return dialog;
    };
    for (const double zoom : {1.0, 1.5, 2.0}) {
        QTest::addRow("message box at %g", zoom) << box << zoom;
        QTest::addRow("file dialog at %g", zoom) << files << zoom;
    }
}

void DialogZoomTest::dialogsTakeTheWindowsSize()
{
    QFETCH(MakeDialog, make);
    QFETCH(double, zoom);

    QWidget window;
    app::relayout(&window, app::Scale(zoom));
    const std::unique_ptr<QWidget> dialog(make(&window));
    auto* check = new QCheckBox(QStringLiteral("はい"), dialog.get());
    dialog->ensurePolished();
    check->ensurePolished();

    const QFont designFont = QApplication::font();
    QCOMPARE(dialog->font().pointSizeF(), designFont.pointSizeF() * zoom);
    QCOMPARE(check->font().pointSizeF(), designFont.pointSizeF() * zoom);
    const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(style);
    const int designIndicator = style->baseStyle()->pixelMetric(QStyle::PM_IndicatorWidth);
    QCOMPARE(check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check), qRound(designIndicator * zoom));
}

void DialogZoomTest::aDialogSizedItselfKeepsItsSize()
{
    QWidget window;
    app::relayout(&window, app::Scale(2.0));
    QDialog dialog(&window);
    app::relayout(&dialog, app::Scale(1.5));
    dialog.ensurePolished();
    QCOMPARE(app::displayZoom(&dialog), 1.5);
    QCOMPARE(dialog.font().pointSizeF(), QApplication::font().pointSizeF() * 1.5);

    // A dialog that sets its font at the zoom it is given is not grown again.
    QDialog book(&window);
    QFont chosen = QApplication::font();
    chosen.setPointSizeF(chosen.pointSizeF() * 2.0);
    book.setFont(chosen);
    book.ensurePolished();
    QCOMPARE(book.font().pointSizeF(), chosen.pointSizeF());

    // Its file dialog grows like it, once it has said its zoom.
    app::setOwnZoom(&book, 2.0);
    QFileDialog files(&book);
    files.setOption(QFileDialog::DontUseNativeDialog);
    QFileDialog designFiles;
    designFiles.setOption(QFileDialog::DontUseNativeDialog);
    designFiles.show();
    files.show();
    QCOMPARE(files.font().pointSizeF(), QApplication::font().pointSizeF() * 2.0);
    // The file dialog sizes itself before it is shown, so it is the size
    // that grows, up to the screen.
    const QSize screen = files.screen()->availableSize();
    QVERIFY2(files.width() >= std::min(designFiles.width() * 3 / 2, screen.width())
                 && files.height() >= std::min(designFiles.height() * 3 / 2, screen.height()),
             qPrintable(QStringLiteral("%1x%2 from %3x%4")
                            .arg(files.width())
                            .arg(files.height())
                            .arg(designFiles.width())
                            .arg(designFiles.height())));
    QVERIFY(screen.width() >= files.width() && screen.height() >= files.height());
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(new app::ZoomStyle);
    DialogZoomTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialogzoom.moc"
