#include "rosterwindow.h"

#include "app/fonts.h"
#include "app/frame.h"
#include "app/displaysize.h"
#include "app/module1.h"
#include "app/scaledlayout.h"
#include "picker/layout.h"
#include "picker/pickerwindow.h"
#include "roster/namecleaner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace roster {

namespace {

// Window and row layout, in twips.
constexpr int kClientWidth = 14445;
constexpr int kClientHeight = 9645;
constexpr int kLeftColumnRows = 21;   // rows 0..20 on the left, 21..40 on the right
constexpr int kFirstRowTop = 1320;
constexpr int kRowPitch = 360;
constexpr int kRightColumnShift = 7200;  // every control of the right column sits this far right
constexpr int kCheckX = 120, kCheckW = 255, kCheckH = 300;
constexpr int kNumberX = 480, kNumberW = 375, kNumberH = 255;
constexpr int kNameX = 720, kNameW = 2415;
constexpr int kPhotoX = 3240, kPhotoW = 3255;
constexpr int kBrowseX = 6480, kBrowseW = 615;
constexpr int kBoxH = 270;
constexpr int kBottomButtonsY = 9000, kBottomButtonW = 2175, kBottomButtonH = 495;

// Font sizes, in points.
constexpr double kWindowPt = 9;
constexpr double kLabelPt = 12;
constexpr double kTitlePt = 20.25;
constexpr double kNotePt = 9.75;
constexpr double kBottomButtonPt = 11.25;

constexpr int kMinParticipants = 3;

const QString kInputErrorTitle = QStringLiteral("入力エラー");

// In twips, at the display size of the window the widget is in.
template <typename W>
W* place(W* widget, const QString& objectName, int x, int y, int w, int h)
{
    widget->setObjectName(objectName);
    const auto* window = qobject_cast<const RosterWindow*>(widget->window());
    app::placeInTwips(widget, QRectF(x, y, w, h), window ? window->scale() : app::Scale());
    return widget;
}

QLabel* label(QWidget* parent, const QString& objectName, const QString& text, const QFont& font,
              int x, int y, int w, int h)
{
    auto* shown = place(new QLabel(text, parent), objectName, x, y, w, h);
    shown->setFont(font);
    return shown;
}

// "１".."９" in full-width digits, then "10".."41".
QString rowNumber(int row)
{
    const int number = row + 1;
    return number < 10 ? QString(QChar(u'０' + number)) : QString::number(number);
}

int rowLeftShift(int row) { return row < kLeftColumnRows ? 0 : kRightColumnShift; }
int rowTop(int row) { return kFirstRowTop + kRowPitch * (row % kLeftColumnRows); }

}  // namespace

const QString kAllPhotosFilter = QStringLiteral(
    "画像ファイル(*.jpg *.jpeg *.png *.gif *.bmp *.JPG *.JPEG *.PNG *.GIF *.BMP)");

QFileDialog* makePhotoDialog(QWidget* parent, const QString& lastFile)
{
    auto* dialog = new QFileDialog(parent);
    // Qt's own dialog, so that the filters below are matched as set here.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("JPEG(*.jpg)"), QStringLiteral("BMP(*.bmp)"), kAllPhotosFilter});
    // Cameras write "IMG_0001.JPG": the patterns match regardless of case.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    if (!lastFile.isEmpty())
        dialog->selectFile(lastFile);
    return dialog;
}

QString choosePhotoFile(QWidget* parent, const QString& lastFile)
{
    const std::unique_ptr<QFileDialog> dialog(makePhotoDialog(parent, lastFile));
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

RosterWindow::RosterWindow(PickerOpener openPicker, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_openPicker(openPicker ? std::move(openPicker)
                              : PickerOpener([](bool voiced) { picker::showPicker(voiced); })),
      m_choosePhoto(choosePhotoFile)
{
    setObjectName(QStringLiteral("frmList"));
    setWindowTitle(QStringLiteral("人の登録"));
    setFixedSize(m_scale.size(kClientWidth, kClientHeight));
    setFont(app::gothicFont(kWindowPt));
    // Closing this window hands over to the picker or ends the program
    // itself; it must never make the application quit on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildControls();
    // A window that fits the screen counts its frame, which the platform
    // knows once the native window exists.
    winId();
    applyDisplaySize();
    load();
    m_photo[0]->setFocus();
}

RosterWindow::~RosterWindow() = default;

void RosterWindow::buildControls()
{
    auto* title = label(this, QStringLiteral("title"), QStringLiteral("しゅっせき かくにん"),
                        app::proportionalGothicFont(kTitlePt), -120, 360, 4935, 375);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_noVoice = place(new QCheckBox(this), QStringLiteral("Check2"), 8520, 480, 255, 255);
    label(this, QStringLiteral("noVoiceLabel"), QStringLiteral("音声を入れない"),
          app::gothicFont(kLabelPt), 8880, 480, 3375, 255);

    // The display size of both windows, beside the no-voice box.
    label(this, QStringLiteral("displaySizeLabel"), QStringLiteral("倍率"), app::gothicFont(kWindowPt),
          12360, 480, 360, 255);
    m_displaySize = place(new QComboBox(this), QStringLiteral("displaySize"), 12750, 420, 1650, 375);
    for (const app::DisplaySize& choice : app::displaySizeChoices())
        m_displaySize->addItem(app::displaySizeLabel(choice));
    m_displaySize->setCurrentIndex(int(app::displaySizeChoices().indexOf(Module1::displaySize)));
    connect(m_displaySize, &QComboBox::currentIndexChanged, this, &RosterWindow::chooseDisplaySize);

    QPalette notePalette = palette();
    notePalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    for (const int shift : {0, kRightColumnShift}) {
        const QString side = shift == 0 ? QStringLiteral("Left") : QStringLiteral("Right");
        label(this, QStringLiteral("nameHead") + side, QStringLiteral("名前"),
              app::gothicFont(kLabelPt), 720 + shift, 960, 615, 255);
        label(this, QStringLiteral("photoHead") + side, QStringLiteral("画像ファイル"),
              app::gothicFont(kLabelPt), 3360 + shift, 960, 1695, 255);
        label(this, QStringLiteral("note") + side, QStringLiteral("※12文字以内"),
              app::gothicFont(kNotePt), 1320 + shift, 1000, 1575, 255)
            ->setPalette(notePalette);
    }

    // Created row by row, so Tab walks each row's controls in turn.
    for (int row = 0; row < kRosterRows; ++row) {
        const QString index = QString::number(row);
        const int dx = rowLeftShift(row);
        const int top = rowTop(row);

        m_include[row] = place(new QCheckBox(this), QStringLiteral("Check1_") + index,
                               kCheckX + dx, top, kCheckW, kCheckH);
        label(this, QStringLiteral("rowNumber_") + index, rowNumber(row), app::gothicFont(kLabelPt),
              kNumberX + dx, top, kNumberW, kNumberH);

        // Names are typed with the Japanese input method, paths in Latin.
        m_name[row] = place(new QLineEdit(this), QStringLiteral("Text1_") + index, kNameX + dx, top,
                            kNameW, kBoxH);
        m_name[row]->setInputMethodHints(Qt::ImhNone);
        m_name[row]->installEventFilter(this);

        m_photo[row] = place(new QLineEdit(this), QStringLiteral("Text2_") + index, kPhotoX + dx,
                             top, kPhotoW, kBoxH);
        m_photo[row]->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);

        m_browse[row] = place(new QPushButton(QStringLiteral("参照"), this),
                              QStringLiteral("Command1_") + index, kBrowseX + dx, top, kBrowseW,
                              kBoxH);
        connect(m_browse[row], &QPushButton::clicked, this, [this, row] { browse(row); });
    }

    const struct {
        const char* name;
        const char* caption;
        int x;  // twips
        void (RosterWindow::*handler)();
    } buttons[] = {
        {"Command2", "これでＯＫ", 720, &RosterWindow::acceptRoster},
        {"Command3", "すべてにチェック", 3480, &RosterWindow::tickAll},
        {"Command4", "チェックはずす", 6240, &RosterWindow::untickAll},
        {"Command5", "クリアー", 9000, &RosterWindow::clearAll},
        {"Command6", "おわり", 11760, &RosterWindow::finish},
    };
    for (const auto& b : buttons) {
        auto* button = place(new QPushButton(QString::fromUtf8(b.caption), this),
                             QString::fromUtf8(b.name), b.x, kBottomButtonsY, kBottomButtonW,
                             kBottomButtonH);
        button->setFont(app::gothicFont(kBottomButtonPt));
        connect(button, &QPushButton::clicked, this, b.handler);
    }
}

void RosterWindow::load()
{
    Module1::startDir = QDir::currentPath();
    centreOnScreen();

    m_store = std::make_unique<RosterStore>(Module1::startDir);
    const std::optional<RosterRows> rows = m_store->load();
    if (!rows) {
        app::showFailure(m_store->errorMessage() + QStringLiteral("\nプログラムを終了します。"),
                         QStringLiteral("データエラー"));
        app::endProgram();
    }
    for (int row = 0; row < kRosterRows; ++row) {
        m_name[row]->setText(rows->names[row]);
        m_photo[row]->setText(rows->pictures[row]);
    }
}

void RosterWindow::centreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window made to fit the screen keeps clear of its panels.
    const QRect area = Module1::displaySize.fitsScreen() ? screen->availableGeometry() : screen->geometry();
    move(app::centredIn(area, frameGeometry().size()));
}

void RosterWindow::applyDisplaySize()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : size();
    const double zoom = app::rosterZoom(Module1::displaySize, QSize(kClientWidth, kClientHeight),
                                        QSize(picker::kClientWidthTwips, picker::kClientHeightTwips),
                                        app::frameMargins(*this), available);
    m_scale = app::Scale(zoom);
    setFixedSize(m_scale.size(kClientWidth, kClientHeight));
    app::relayout(this, m_scale);
}

void RosterWindow::chooseDisplaySize(int index)
{
    const QList<app::DisplaySize> choices = app::displaySizeChoices();
    if (index < 0 || index >= choices.size())
        return;
    Module1::displaySize = choices[index];
    app::rememberDisplaySize(Module1::displaySize);
    applyDisplaySize();
    centreOnScreen();
}

void RosterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window frame's size is known only once the platform has shown
    // the window: fit and centre again on the outer size then.
    if (!event->spontaneous() && !m_centredOnFrame) {
        m_centredOnFrame = true;
        QTimer::singleShot(0, this, [this] {
            if (Module1::displaySize.fitsScreen())
                applyDisplaySize();
            centreOnScreen();
        });
    }
}

bool RosterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Focus leaving the window (another application, a menu) is not the
        // name box losing it within the window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (int row = 0; row < kRosterRows; ++row) {
                if (watched == m_name[row])
                    cleanNameBox(row);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RosterWindow::cleanNameBox(int row)
{
    const CleanedName cleaned = cleanName(m_name[row]->text());
    m_name[row]->setText(cleaned.text);
    if (cleaned.tooLong) {
        app::showError(QStringLiteral("名前は12文字以内で入力してください"), kInputErrorTitle);
        m_name[row]->setText(QString());
    }
}

void RosterWindow::browse(int row)
{
    const QString chosen = m_choosePhoto(this, m_lastPhoto);
    if (chosen.isEmpty())
        return;
    m_lastPhoto = chosen;
    m_photo[row]->setText(chosen);
}

bool RosterWindow::isComplete(int row) const
{
    return !m_name[row]->text().isEmpty() && !m_photo[row]->text().isEmpty();
}

void RosterWindow::untickIncompleteRows()
{
    for (int row = 0; row < kRosterRows; ++row) {
        if (!isComplete(row))
            m_include[row]->setChecked(false);
    }
}

void RosterWindow::tickAll()
{
    for (QCheckBox* box : m_include)
        box->setChecked(true);
    untickIncompleteRows();
}

void RosterWindow::untickAll()
{
    for (QCheckBox* box : m_include)
        box->setChecked(false);
}

void RosterWindow::clearAll()
{
    for (int row = 0; row < kRosterRows; ++row) {
        m_include[row]->setChecked(false);
        m_name[row]->clear();
        m_photo[row]->clear();
    }
}

RosterRows RosterWindow::currentRows() const
{
    RosterRows rows;
    for (int row = 0; row < kRosterRows; ++row) {
        rows.names[row] = m_name[row]->text();
        rows.pictures[row] = m_photo[row]->text();
    }
    return rows;
}

void RosterWindow::saveAndCloseStore()
{
    if (!m_store->commit(currentRows()))
        app::showFailure(m_store->errorMessage(), QStringLiteral("データエラー"));
    m_store->close();
}

void RosterWindow::finish()
{
    m_closing = true;
    saveAndCloseStore();
    close();
    app::endProgram();
}

void RosterWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_closing)
        return;
    // A close request from the window manager (Alt+F4) ends like "おわり",
    // with the name being typed cleaned as if its box had lost the focus.
    m_closing = true;
    for (int row = 0; row < kRosterRows; ++row) {
        if (m_name[row]->hasFocus())
            cleanNameBox(row);
    }
    saveAndCloseStore();
    app::endProgram();
}

void RosterWindow::acceptRoster()
{
    // The file dialog may have moved the working directory; the data
    // folder and the store are found from the start folder.
    QDir::setCurrent(Module1::startDir);
    untickIncompleteRows();
    const bool noVoice = m_noVoice->isChecked();

    Module1::ParticipantList& list = Module1::Participants;
    list.count = 0;
    for (int row = 0; row < kRosterRows; ++row) {
        if (!m_include[row]->isChecked())
            continue;
        list.names[list.count] = m_name[row]->text();
        list.pictures[list.count] = m_photo[row]->text();
        ++list.count;
    }
    if (list.count < kMinParticipants) {
        app::showError(QStringLiteral("人数は３人以上にしてください"), kInputErrorTitle);
        return;
    }

    saveAndCloseStore();
    m_closing = true;
    close();
    m_openPicker(!noVoice);
}

}  // namespace roster
