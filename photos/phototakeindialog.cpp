/*
 * Turns a chosen photo file into the path a row should hold. takeInPhoto decodes the file off the
 * window thread, shows the modal dialog over the upright picture, and then hands back the file,
 * nothing, or the path of a newly saved square. The dialog writes no file itself: it records which
 * button ended it and keeps the crop view, and both are read once exec() has returned.
 */
#include "phototakeindialog.h"

#include "app/accessibility.h"
#include "app/fonts.h"
#include "app/frame.h"
#include "app/offthreadsave.h"
#include "app/scaledlayout.h"
#include "photos/cropview.h"
#include "photos/phototakein.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace photos {

namespace {

constexpr double kDialogPt = 12;
constexpr int kMaxViewWidth = 800, kMaxViewHeight = 640;  // pixels at 100%
constexpr double kMaxScreenShare = 0.7;                   // of the screen's free height, for the photo

// Width and height are capped separately. At zoom 2 the wish is 1600 x 1280; a screen with 1920 x
// 1040 free allows 1344 x 728, so that is the limit.
QSize viewLimit(const QWidget* parent, double zoom)
{
    // The parent's screen comes first, because the primary one may differ in size from the one the
    // user is looking at.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    QSize limit = QSize(kMaxViewWidth, kMaxViewHeight) * zoom;
    if (screen)
        limit = limit.boundedTo(screen->availableSize() * kMaxScreenShare);
    return limit;
}

}  // namespace

PhotoTakeInDialog::PhotoTakeInDialog(const QImage& photo, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("photoTakeIn"));
    setWindowTitle(tr("写真をとりこむ"));
    // At the display size of the window it opens from, like the other dialogs.
    const double zoom = app::displayZoom(parent);
    setFont(app::gothicFont(kDialogPt, zoom));
    app::setOwnZoom(this, zoom);

    auto* hint = new QLabel(tr("四角の中をドラッグして顔に合わせます。"
                               "角をドラッグすると大きさが変わります。"
                               "点線の中が、レースでヘルメットから見えるところです。"),
                            this);
    hint->setWordWrap(true);
    m_view = new CropView(photo, viewLimit(parent, zoom), this);
    m_view->setObjectName(QStringLiteral("cropView"));
    m_view->setAccessibleName(tr("写真と、とりこむ四角"));

    auto* takeIn = new QPushButton(tr("とりこむ"), this);
    takeIn->setObjectName(QStringLiteral("takeIn"));
    takeIn->setDefault(true);
    auto* asIs = new QPushButton(tr("そのまま使う"), this);
    asIs->setObjectName(QStringLiteral("useAsIs"));
    auto* cancel = new QPushButton(tr("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(takeIn, &QPushButton::clicked, this, [this] { choose(Choice::TakeIn); });
    connect(asIs, &QPushButton::clicked, this, [this] { choose(Choice::AsIs); });
    connect(cancel, &QPushButton::clicked, this, [this] { choose(Choice::Cancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(takeIn);
    buttons->addWidget(asIs);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_view, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    app::chainTabOrder({takeIn, asIs, cancel});
}

// Still valid after the dialog has closed, since the view is a child and lives as long as the
// dialog object.
QRect PhotoTakeInDialog::crop() const { return m_view->crop(); }

// The choice is stored before accept() or reject() ends exec(). Esc reaches reject() without
// coming here, so m_choice must start as Cancel.
void PhotoTakeInDialog::choose(Choice choice)
{
    m_choice = choice;
    if (choice == Choice::Cancel)
        reject();
    else
        accept();
}

std::optional<QString> takeInPhoto(QWidget* parent, const QString& file, const QString& name, const QString& folder)
{
    // A camera's 40-megapixel PNG takes seconds to decode, and its square a
    // fifth of a second to scale and encode: both off the window thread.
    const QImage photo = app::offWindowThread(
        parent, [&file] { return readUprightPhoto(file); }, app::kSavingNoteAfter, app::readingNoteText());
    // A file gone since the dialog keeps its path, as a photo missing does;
    // one that is there but no picture is said so, and put in only when asked.
    if (photo.isNull() && !QFileInfo(file).isFile())
        return file;
    if (photo.isNull()) {
        const int answer = app::askChoice(
            QCoreApplication::translate("photos",
                                        "「%1」は写真として読めないので、正方形に取り込めません。\n"
                                        "このまま入れると、ゲームでは写真の代わりに名前のカードを出します。")
                .arg(QDir::toNativeSeparators(file)),
            {QCoreApplication::translate("photos", "このまま入れる"),
             QCoreApplication::translate("photos", "入れない")},
            app::dataErrorTitle());
        // Only answer 0, the first button, keeps the unreadable file; any other answer counts as
        // cancelling.
        return answer == 0 ? std::optional(file) : std::nullopt;
    }
    PhotoTakeInDialog dialog(photo, parent);
    dialog.exec();
    // Only TakeIn goes on past the switch to the save.
    switch (dialog.choice()) {
    case PhotoTakeInDialog::Choice::Cancel: return std::nullopt;
    case PhotoTakeInDialog::Choice::AsIs: return file;
    case PhotoTakeInDialog::Choice::TakeIn: break;
    }
    QString error;
    // Read here on the window thread, because the save below runs off it and must not touch a
    // widget.
    const QRect crop = dialog.crop();
    const QString saved
        = app::offWindowThread(parent, [&] { return saveTakenPhoto(photo, crop, folder, name, &error); });
    // An empty path means the save failed and `error` says why. The caller then gets nothing, just
    // as after a cancel; a successful path is relative to `folder`.
    if (saved.isEmpty()) {
        app::showError(error, app::dataErrorTitle());
        return std::nullopt;
    }
    return saved;
}

}  // namespace photos
