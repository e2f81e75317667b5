#include "rosterwindow.h"

#include "app/accessibility.h"
#include "app/classfolders.h"
#include "app/fonts.h"
#include "app/filereport.h"
#include "app/frame.h"
#include "app/language.h"
#include "app/displaysize.h"
#include "app/offthreadsave.h"
#include "round/namesakes.h"
#include "app/scaledlayout.h"
#include "app/wholefile.h"
#include "round/layout.h"
#include "classbook/classbookwindow.h"
#include "classlist/jetstore.h"
#include "photos/phototakein.h"
#include "photos/phototakeindialog.h"
#include "store/classlock.h"
#include "store/namecleaner.h"
#include "store/storebackup.h"
#include "store/storeroundrecorder.h"
#include "turns/fairturns.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace roster {

using classbook::ClassBookWindow;
using photos::takeInPhoto;
using store::backupStore;
using store::ClassLock;
using store::ClassSettings;
using store::CleanedName;
using store::cleanName;
using store::kRosterRows;
using store::lockClass;
using store::RosterRows;
using store::RosterStore;
using store::StoreRoundRecorder;
using turns::FairTurns;
using turns::RosterPerson;

namespace {

// Window and row layout, in twips.
constexpr int kClientWidth = 14445;
constexpr int kClientHeight = 9645;
constexpr int kLeftColumnRows = 21;  // rows 0..20 on the left, 21..40 on the right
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
// "同じ名前が2人います": the free band above "めいぼ" and "当たった人は休む".
constexpr int kNamesakeNoteX = 4920, kNamesakeNoteY = 120, kNamesakeNoteW = 3480, kNamesakeNoteH = 270;
// "もとにもどす": the free corner under the last row, right of the class chooser.
constexpr int kUndoClearX = 12240, kUndoClearY = 8520, kUndoClearW = 2100, kUndoClearH = 405;
// The "クラス" control, in the free slot below the right column.
constexpr int kClassY = 8520, kClassH = 300;
// Wide enough for "クラス" in the label font, 12 pt: three 240-twip characters.
constexpr int kClassLabelX = 7320, kClassLabelW = 840;
constexpr int kClassBoxX = 8160, kClassBoxW = 2175;
constexpr int kNewClassX = 10440, kNewClassW = 1695;
// Right of the class controls, in space of its own: the class opened to look only.
constexpr int kLookOnlyX = 12240, kLookOnlyW = 2100;

// Font sizes, in points.
constexpr double kWindowPt = 9;
constexpr double kLabelPt = 12;
constexpr double kTitlePt = 20.25;
constexpr double kNotePt = 9.75;
constexpr double kBottomButtonPt = 11.25;

constexpr int kMinParticipants = 3;

// The class book's controls, in the band between the title and the
// no-voice box (x 4920..8400, y 360..840), and the note of a new cycle,
// shown over the rows for the moment before the picker opens; twips.
constexpr int kClassBookX = 4920, kClassBookY = 420, kClassBookW = 1080, kClassBookH = 360;
constexpr int kFairTurnsX = 6120, kFairTurnsY = 450, kFairTurnsW = 2280, kFairTurnsH = 300;
constexpr int kNoteX = 3022, kNoteY = 4080, kNoteW = 8400, kNoteH = 900;
// "うごきを少なく", in the free band above the no-voice box, a row's pitch
// (360 twips) higher.
constexpr int kReducedMotionX = 8520, kReducedMotionY = 120, kReducedMotionW = 3735, kReducedMotionH = 255;
// How many are in the draw, in the free corner above the title.
constexpr int kDrawCountX = 120, kDrawCountY = 60, kDrawCountW = 4695, kDrawCountH = 270;
constexpr double kNotePtSize = 16;  // points
const QColor kNoteBackground(255, 255, 192);

// How long the rows that sit out by fair turns stay in view before the
// picker opens, in milliseconds.
constexpr int kHandOverPauseMs = 2500;

// No row holds a name or a photo: what "クリアー" leaves.
bool holdsNoOne(const RosterRows& rows)
{
    return rows.names == RosterRows{}.names && rows.pictures == RosterRows{}.pictures;
}

// A name mended rather than replaced: a character or two changed, added or
// dropped, in a name of three or more.
bool isMended(const QString& saved, const QString& typed)
{
    const QList<uint> a = saved.toUcs4(), b = typed.toUcs4();
    constexpr qsizetype kMaxChanged = 2, kMinLength = 3;
    if (std::min(a.size(), b.size()) < kMinLength || std::abs(a.size() - b.size()) > kMaxChanged)
        return false;
    // Edit distance, one row at a time.
    QList<qsizetype> previous(b.size() + 1), current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
        std::swap(previous, current);
    }
    return previous[b.size()] <= kMaxChanged;
}

QString inputErrorTitle() { return RosterWindow::tr("入力エラー"); }
QString rosterTitle() { return RosterWindow::tr("人の登録"); }

// In twips, at the display size of the window the widget is in.
template <typename W>
W* place(W* widget, const QString& objectName, int x, int y, int w, int h)
{
    widget->setObjectName(objectName);
    const auto* window = qobject_cast<const RosterWindow*>(widget->window());
    app::placeInTwips(widget, QRectF(x, y, w, h), window ? window->scale() : app::Scale());
    return widget;
}

QLabel* label(QWidget* parent, const QString& objectName, const QString& text, const QFont& font, int x, int y, int w,
              int h)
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

QString allPhotosFilter()
{
    return RosterWindow::tr("画像ファイル(*.jpg *.jpeg *.png *.gif *.bmp *.JPG *.JPEG *.PNG *.GIF *.BMP)");
}

QFileDialog* makePhotoDialog(QWidget* parent, const QString& lastFile)
{
    auto* dialog = new QFileDialog(parent);
    // Qt's own dialog, so that the filters below are matched as set here.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("JPEG(*.jpg)"), QStringLiteral("BMP(*.bmp)"), allPhotosFilter()});
    // Cameras write "IMG_0001.JPG": the patterns match regardless of case.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    if (!lastFile.isEmpty())
        dialog->selectFile(lastFile);
    return dialog;
}

QString askClassName(QWidget* parent)
{
    bool ok = false;
    const QString name
        = QInputDialog::getText(parent, RosterWindow::tr("新しいクラス"),
                                RosterWindow::tr("クラスの名前（%1文字以内）:").arg(app::kMaxClassNameLength),
                                QLineEdit::Normal, QString(), &ok);
    return ok ? name.trimmed() : QString();
}

namespace {

// What fair turns did to the ticks, in words that are true.
// `cycleEnded`: a cycle ran and everyone present has had their turn in it
// (the first cycle begins without a word).
QString fairTurnsNote(const FairTurns::Draw& draw, bool cycleEnded)
{
    QStringList lines;
    if (cycleEnded)
        lines << RosterWindow::tr("出席の全員に番が回ったので、新しく数えはじめます");
    if (!draw.resting.isEmpty())
        lines << RosterWindow::tr("当たった人はお休み：%1人").arg(draw.resting.size());
    return lines.join(u'\n');
}

// What a program cut off (killed, a power cut) left half done in the class
// in `folder`, which this copy has locked: an Access read-in is undone or
// finished, files never named are removed.
void mendCutWrites(const QString& folder)
{
    classlist::finishCutReadIn(folder);
    app::removeUnfinishedWrites(folder);
    app::removeUnfinishedWrites(QDir(folder).filePath(photos::kPhotosFolderName));
}

// Rounds an earlier game could not write go into the store now; ones that
// still cannot stay in their file for the next start.
void takeInSetAsideRounds(QWidget* window, RosterStore& store)
{
    if (!app::offWindowThread(window, [&store] { return store.takeInSetAsideRounds(); }))
        app::reportFileProblem(store.filePath(), store.errorMessage());
}

}  // namespace

QString choosePhotoFile(QWidget* parent, const QString& lastFile)
{
    const std::unique_ptr<QFileDialog> dialog(makePhotoDialog(parent, lastFile));
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

RosterWindow::RosterWindow(QString folder, app::DisplaySize displaySize, PickerOpener openPicker, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_displaySize(displaySize),
      m_openPicker(std::move(openPicker)), m_choosePhoto(choosePhotoFile), m_askClassName(askClassName),
      m_folder(std::move(folder)), m_handOverPauseMs(kHandOverPauseMs)
{
    setObjectName(QStringLiteral("frmList"));
    // A screen reader takes a window for a window only when told so, and
    // before its title is set (Qt 6.8 makes its interface then).
    app::exposeAs("roster::RosterWindow", QAccessible::Window);
    setWindowTitle(rosterTitle());
    setFixedSize(m_scale.size(kClientWidth, kClientHeight));
    setFont(app::gothicFont(kWindowPt));
    // Closing this window hands over to the picker or ends the program
    // itself; it must never make the application quit on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildControls();
    // Every event of the application passes eventFilter(): the presenter
    // remote's keys wherever the focus is in this window, the name boxes'
    // focus and the input blocker's keys.
    qApp->installEventFilter(this);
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
    auto* title = label(this, QStringLiteral("title"), tr("しゅっせき かくにん"), app::proportionalGothicFont(kTitlePt),
                        -120, 360, 4935, 375);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_noVoice = place(new QCheckBox(this), QStringLiteral("Check2"), 8520, 480, 255, 255);
    // Its words stand in a label beside it, which a screen reader does not tie to it.
    m_noVoice->setAccessibleName(tr("音声を入れない"));
    label(this, QStringLiteral("noVoiceLabel"), tr("音声を入れない"), app::gothicFont(kLabelPt), 8880, 480, 3375, 255);

    // The display size of both windows, beside the no-voice box. On Linux
    // Qt names a combo box by its choice and tells a screen reader of its
    // label by the label's buddy.
    // In English the label is a word, wider than 倍率's box: it reaches left,
    // flush with the box, into the free end of 音声を入れない's line.
    const bool english = app::interfaceLanguage() == app::Language::English;
    QLabel* displaySizeLabel = label(this, QStringLiteral("displaySizeLabel"), tr("倍率"), app::gothicFont(kWindowPt),
                                     english ? 11280 : 12360, 480, english ? 1440 : 360, 255);
    if (english)
        displaySizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_displaySizeBox = place(new QComboBox(this), QStringLiteral("displaySize"), 12750, 420, 1650, 375);
    displaySizeLabel->setBuddy(m_displaySizeBox);
    for (const app::DisplaySize& choice : app::displaySizeChoices())
        m_displaySizeBox->addItem(app::displaySizeLabel(choice));
    m_displaySizeBox->setCurrentIndex(int(app::displaySizeChoices().indexOf(m_displaySize)));
    connect(m_displaySizeBox, &QComboBox::currentIndexChanged, this, &RosterWindow::chooseDisplaySize);

    QPalette notePalette = palette();
    notePalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    for (const int shift : {0, kRightColumnShift}) {
        const QString side = shift == 0 ? QStringLiteral("Left") : QStringLiteral("Right");
        label(this, QStringLiteral("nameHead") + side, tr("名前"), app::gothicFont(kLabelPt), 720 + shift, 960, 615,
              255);
        label(this, QStringLiteral("photoHead") + side, tr("画像ファイル"), app::gothicFont(kLabelPt), 3360 + shift,
              960, 1695, 255);
        label(this, QStringLiteral("note") + side, tr("※12文字以内"), app::gothicFont(kNotePt), 1320 + shift, 1000,
              1575, 255)
            ->setPalette(notePalette);
    }

    // Each row's controls are named with the row's number for a screen
    // reader, which cannot see where they stand; the tick box also with the
    // name beside it.
    for (int row = 0; row < kRosterRows; ++row) {
        const QString index = QString::number(row);
        const int dx = rowLeftShift(row);
        const int top = rowTop(row);

        m_include[row]
            = place(new QCheckBox(this), QStringLiteral("Check1_") + index, kCheckX + dx, top, kCheckW, kCheckH);
        connect(m_include[row], &QCheckBox::toggled, this, &RosterWindow::countDraw);
        m_rowNumber[row] = label(this, QStringLiteral("rowNumber_") + index, rowNumber(row),
                                 app::fixedGothicFont(kLabelPt), kNumberX + dx, top, kNumberW, kNumberH);

        // Names are typed with the Japanese input method, paths in Latin.
        m_name[row] = place(new QLineEdit(this), QStringLiteral("Text1_") + index, kNameX + dx, top, kNameW, kBoxH);
        m_name[row]->setInputMethodHints(Qt::ImhNone);
        m_name[row]->setAccessibleName(tr("名前 %1番").arg(row + 1));
        connect(m_name[row], &QLineEdit::textChanged, this, [this, row] {
            nameIncludeBox(row);
            showNamesakes();
            countDraw();
        });
        nameIncludeBox(row);

        m_photo[row] = place(new QLineEdit(this), QStringLiteral("Text2_") + index, kPhotoX + dx, top, kPhotoW, kBoxH);
        m_photo[row]->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
        m_photo[row]->setAccessibleName(tr("画像ファイル %1番").arg(row + 1));
        connect(m_photo[row], &QLineEdit::textChanged, this, &RosterWindow::countDraw);

        m_browse[row] = place(new QPushButton(tr("参照"), this), QStringLiteral("Command1_") + index, kBrowseX + dx,
                              top, kBrowseW, kBoxH);
        m_browse[row]->setAccessibleName(tr("参照 %1番").arg(row + 1));
        connect(m_browse[row], &QPushButton::clicked, this, [this, row] { browse(row); });
    }

    const struct {
        const char* name;
        const char* caption;
        int x;  // twips
        void (RosterWindow::*handler)();
    } buttons[] = {
        {"Command2", QT_TRANSLATE_NOOP("roster::RosterWindow", "これでＯＫ"), 720, &RosterWindow::acceptRoster},
        {"Command3", QT_TRANSLATE_NOOP("roster::RosterWindow", "すべてにチェック"), 3480, &RosterWindow::tickAll},
        {"Command4", QT_TRANSLATE_NOOP("roster::RosterWindow", "チェックはずす"), 6240, &RosterWindow::untickAll},
        {"Command5", QT_TRANSLATE_NOOP("roster::RosterWindow", "クリアー"), 9000, &RosterWindow::clearAll},
        {"Command6", QT_TRANSLATE_NOOP("roster::RosterWindow", "おわり"), 11760, &RosterWindow::finish},
    };
    QList<QWidget*> bottomButtons;
    for (const auto& b : buttons) {
        auto* button = place(new QPushButton(tr(b.caption), this), QString::fromUtf8(b.name), b.x, kBottomButtonsY,
                             kBottomButtonW, kBottomButtonH);
        button->setFont(app::gothicFont(kBottomButtonPt));
        connect(button, &QPushButton::clicked, this, b.handler);
        bottomButtons << button;
    }

    m_undoClearButton = place(new QPushButton(tr("もとにもどす"), this), QStringLiteral("undoClear"), kUndoClearX,
                              kUndoClearY, kUndoClearW, kUndoClearH);
    m_undoClearButton->setFont(app::gothicFont(kBottomButtonPt));
    connect(m_undoClearButton, &QPushButton::clicked, this, &RosterWindow::undoClear);
    m_undoClearButton->hide();

    m_classBookButton = place(new QPushButton(tr("めいぼ"), this), QStringLiteral("classBook"), kClassBookX,
                              kClassBookY, kClassBookW, kClassBookH);
    m_classBookButton->setFont(app::gothicFont(kBottomButtonPt));
    connect(m_classBookButton, &QPushButton::clicked, this, &RosterWindow::openClassBook);
    m_fairTurns = place(new QCheckBox(tr("当たった人は休む"), this), QStringLiteral("fairTurns"), kFairTurnsX,
                        kFairTurnsY, kFairTurnsW, kFairTurnsH);
    m_fairTurns->setFont(app::gothicFont(kLabelPt));
    connect(m_fairTurns, &QCheckBox::toggled, this, &RosterWindow::countDraw);
    m_drawCount = label(this, QStringLiteral("drawCount"), QString(), app::gothicFont(kNotePt), kDrawCountX,
                        kDrawCountY, kDrawCountW, kDrawCountH);
    m_reducedMotion = place(new QCheckBox(tr("うごきを少なく"), this), QStringLiteral("reducedMotion"), kReducedMotionX,
                            kReducedMotionY, kReducedMotionW, kReducedMotionH);
    m_reducedMotion->setFont(app::gothicFont(kLabelPt));

    // Tab goes as the window reads: the band at the top from left to right
    // (of the two tick boxes stacked in it, the upper first), the rows in
    // the roster's order, each from its tick box to its "参照", then the
    // buttons at the bottom.
    QList<QWidget*> tabOrder = {m_classBookButton, m_fairTurns, m_reducedMotion, m_noVoice, m_displaySizeBox};
    for (int row = 0; row < kRosterRows; ++row)
        tabOrder << m_include[row] << m_name[row] << m_photo[row] << m_browse[row];
    tabOrder << m_undoClearButton;
    app::chainTabOrder(tabOrder + bottomButtons);

    m_lookOnlyNote = label(this, QStringLiteral("lookOnlyNote"), tr("見るだけ（保存しません）"),
                           app::proportionalGothicFont(kWindowPt), kLookOnlyX, kClassY, kLookOnlyW, kClassH);
    m_lookOnlyNote->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold"));
    m_lookOnlyNote->hide();
    m_namesakeNote = label(this, QStringLiteral("namesakeNote"), QString(), app::gothicFont(kNotePt), kNamesakeNoteX,
                           kNamesakeNoteY, kNamesakeNoteW, kNamesakeNoteH);
    QPalette namesakePalette = m_namesakeNote->palette();
    namesakePalette.setColor(QPalette::WindowText, Qt::red);
    m_namesakeNote->setPalette(namesakePalette);
    showNamesakes();

    m_newCycleNote = label(this, QStringLiteral("newCycleNote"), QString(), app::proportionalGothicFont(kNotePtSize),
                           kNoteX, kNoteY, kNoteW, kNoteH);
    m_newCycleNote->setAlignment(Qt::AlignCenter);
    m_newCycleNote->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_newCycleNote->setLineWidth(2);
    m_newCycleNote->setAutoFillBackground(true);
    QPalette cyclePalette = m_newCycleNote->palette();
    cyclePalette.setColor(QPalette::Window, kNoteBackground);
    m_newCycleNote->setPalette(cyclePalette);
    m_newCycleNote->hide();

    // A clear pane over the whole window that takes every click and key while
    // it waits to hand over, leaving the rows as readable as before.
    m_inputBlocker = new QWidget(this);
    m_inputBlocker->setObjectName(QStringLiteral("inputBlocker"));
    m_inputBlocker->setFocusPolicy(Qt::StrongFocus);
    m_inputBlocker->hide();

    m_handOverTimer = new QTimer(this);
    m_handOverTimer->setObjectName(QStringLiteral("handOverTimer"));
    m_handOverTimer->setSingleShot(true);
    connect(m_handOverTimer, &QTimer::timeout, this, &RosterWindow::handOver);
}

void RosterWindow::load()
{
    centreOnScreen();

    ClassLock lock = lockOrTakeOver(m_folder, true);
    m_lookingOnly = lock.heldElsewhere;
    m_lock = std::move(lock.lock);
    m_lookOnlyNote->setVisible(m_lookingOnly);
    if (m_lookingOnly)
        setWindowTitle(rosterTitle() + tr("（見るだけ）"));
    if (!m_lookingOnly)
        mendCutWrites(m_folder);
    m_store = std::make_unique<RosterStore>(
        m_folder, m_lookingOnly ? RosterStore::Access::ReadOnly : RosterStore::Access::ReadWrite);
    std::optional<RosterRows> rows = m_store->load();
    QString problem;
    if (!rows && !m_lookingOnly)
        rows = readInJetStore(&problem);
    if (!rows) {
        app::showFailure(m_store->errorMessage() + problem + tr("\nプログラムを終了します。"), app::dataErrorTitle(),
                         this);
        app::endProgram();
    }
    if (!m_lookingOnly)
        takeInSetAsideRounds(this, *m_store);
    showRows(*rows);
    showSettings();
}

std::optional<RosterRows> RosterWindow::readInJetStore(QString* problem)
{
    const classlist::JetStoreOffer offer = classlist::jetStoreOffer(m_folder);
    if (offer.question.isEmpty()) {
        if (!offer.problem.isEmpty())
            *problem = u'\n' + offer.problem;
        return std::nullopt;
    }
    if (app::askChoice(offer.question, {tr("読み込む"), tr("終わる")}, app::dataErrorTitle(), this) != 0) {
        // Ends as for any store that cannot be used, the file as it was.
        app::noteFailure();
        app::endProgram();
    }
    QString error;
    if (!classlist::readInJetStore(m_folder, offer.list, &error)) {
        app::showFailure(error + tr("\nプログラムを終了します。"), app::dataErrorTitle(), this);
        app::endProgram();
    }
    return m_store->load();
}

ClassLock RosterWindow::lockOrTakeOver(const QString& folder, bool lookOnly)
{
    ClassLock lock = lockClass(folder);
    if (lock.otherComputer) {
        QStringList answers{tr("引き継いで開く")};
        if (lookOnly)
            answers << tr("見るだけで開く");
        answers << (lookOnly ? tr("終わる") : tr("開かない"));
        const int answer = app::askChoice(lock.message, answers, app::dataErrorTitle(), this);
        if (answer == 0)
            lock = store::takeOverClass(folder);
        else if (answer == answers.size() - 1 && lookOnly)
            app::endProgram();
        else
            return lock;
    }
    if (lock.heldElsewhere && lookOnly
        && app::askChoice(lock.message + tr("\n名簿を見るだけで開きますか？（保存はしません）"),
                          {tr("見るだけで開く"), tr("終わる")}, app::dataErrorTitle(), this)
            != 0)
        app::endProgram();
    return lock;
}

void RosterWindow::showRows(const RosterRows& rows)
{
    m_shownRows = rows;
    m_shownRows.persons = {};
    for (int row = 0; row < kRosterRows; ++row) {
        m_name[row]->setText(rows.names[row]);
        m_photo[row]->setText(rows.pictures[row]);
        m_reading[row] = rows.readings[row];
        m_readingName[row] = rows.names[row];
    }
    m_savedName = rows.names;
    m_mendedName = {};
    m_mendedPerson = {};
}

void RosterWindow::showSettings()
{
    m_fairTurns->setChecked(m_store->settings().fairTurns);
    countDraw();
    m_reducedMotion->setChecked(m_store->settings().reducedMotion);
}

void RosterWindow::showImportedRoster(const RosterRows& rows)
{
    // The class book has written these rows to the store, after a backup of
    // the roster they replace; shown here, they are what the next save
    // writes. Ticks belonged to the rows before, and a roster emptied by
    // "クリアー" before the import is in that backup already.
    untickAll();
    showRows(rows);
    m_cleared = false;
}

void RosterWindow::useClasses(app::ClassFolders* classes, const QString& current)
{
    m_classes = classes;
    m_className = current;
    // In the window's own font: made after the window was laid out at its
    // display size, a font set here would be taken for the design's and grown again.
    auto* caption = place(new QLabel(tr("クラス"), this), QStringLiteral("classLabel"), kClassLabelX, kClassY,
                          kClassLabelW, kClassH);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_classBox = place(new QComboBox(this), QStringLiteral("classBox"), kClassBoxX, kClassY, kClassBoxW, kClassH);
    caption->setBuddy(m_classBox);
    auto* newButton = place(new QPushButton(tr("新しいクラス"), this), QStringLiteral("newClass"), kNewClassX, kClassY,
                            kNewClassW, kClassH);
    for (QWidget* widget :
         {static_cast<QWidget*>(caption), static_cast<QWidget*>(m_classBox), static_cast<QWidget*>(newButton)})
        widget->show();
    // Below the right column: Tab reaches it after the last row.
    app::chainTabOrder({m_browse.back(), m_classBox, newButton});
    connect(m_classBox, &QComboBox::activated, this, &RosterWindow::chooseClass);
    connect(newButton, &QPushButton::clicked, this, &RosterWindow::newClass);
    showClass();
}

void RosterWindow::showClass()
{
    setWindowTitle(rosterTitle() + tr("（%1）").arg(m_className) + (m_lookingOnly ? tr("（見るだけ）") : QString()));
    const QSignalBlocker quiet(m_classBox);
    m_classBox->clear();
    m_classBox->addItems(m_classes->names());
    m_classBox->setCurrentText(m_className);
}

void RosterWindow::chooseClass(int index)
{
    const QString name = m_classBox->itemText(index);
    if (name != m_className && !switchClass(name))
        showClass();
}

void RosterWindow::newClass()
{
    const QString name = m_askClassName(this);
    if (name.isEmpty())
        return;
    QString error;
    if (!m_classes->create(name, &error)) {
        app::showError(error, inputErrorTitle());
        return;
    }
    if (!switchClass(name))
        showClass();
}

bool RosterWindow::switchClass(const QString& name)
{
    QString error;
    if (!m_classes->prepare(name, &error)) {
        app::showError(error, app::dataErrorTitle());
        return false;
    }
    // The other class is locked and its store read before this one is saved
    // and closed, so that a class that cannot be used leaves this one open.
    const QString folder = m_classes->folderOf(name);
    ClassLock lock = lockOrTakeOver(folder, false);
    if (lock.heldElsewhere) {
        if (!lock.otherComputer)
            app::showError(lock.message, app::dataErrorTitle());
        return false;
    }
    mendCutWrites(folder);
    auto next = std::make_unique<RosterStore>(folder);
    const std::optional<RosterRows> rows = next->load();
    if (!rows) {
        app::showError(next->errorMessage(), app::dataErrorTitle());
        return false;
    }
    takeInSetAsideRounds(this, *next);
    if (!commitRoster())
        return false;
    m_store->close();
    m_store = std::move(next);
    m_lock = std::move(lock.lock);
    m_lookingOnly = false;
    m_lookOnlyNote->hide();
    m_folder = folder;
    untickAll();
    showRows(*rows);
    showSettings();
    m_className = name;
    app::ClassFolders::setLastUsed(name);
    showClass();
    return true;
}

void RosterWindow::centreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window larger than the design's keeps clear of the screen's panels.
    const QRect area = m_displaySize != app::DisplaySize{} ? screen->availableGeometry() : screen->geometry();
    move(app::centredIn(area, frameGeometry().size()));
}

void RosterWindow::applyDisplaySize()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : size();
    const QSize gameClient(picker::kClientWidthTwips, picker::kClientHeightTwips);
    const double zoom = app::rosterZoom(m_displaySize, QSize(kClientWidth, kClientHeight), gameClient,
                                        app::frameMargins(*this), available);
    // A size too large for this screen says at which the game is shown.
    const double gameZoom = app::windowZoom(m_displaySize, gameClient, app::frameMargins(*this), available);
    const QList<app::DisplaySize> choices = app::displaySizeChoices();
    for (int i = 0; i < choices.size(); ++i)
        m_displaySizeBox->setItemText(i,
                                      choices[i] == m_displaySize ? app::displaySizeLabel(choices[i], gameZoom)
                                                                  : app::displaySizeLabel(choices[i]));
    m_scale = app::Scale(zoom);
    setFixedSize(m_scale.size(kClientWidth, kClientHeight));
    app::relayout(this, m_scale);
}

void RosterWindow::chooseDisplaySize(int index)
{
    const QList<app::DisplaySize> choices = app::displaySizeChoices();
    if (index < 0 || index >= choices.size())
        return;
    m_displaySize = choices[index];
    app::rememberDisplaySize(m_displaySize);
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
            if (m_displaySize != app::DisplaySize{})
                applyDisplaySize();
            centreOnScreen();
        });
    }
}

bool RosterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_inputBlocker)
        return event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    // Keys reach the window's controls through here (an application filter).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this
        && isVisible() && !m_closing && !m_inputBlocker->isVisible())
        return takeNextKey(watched, *static_cast<QKeyEvent*>(event));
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

bool RosterWindow::cleanNameBox(int row)
{
    const CleanedName cleaned = cleanName(m_name[row]->text());
    m_name[row]->setText(cleaned.text);
    if (cleaned.tooLong) {
        refuseTooLongName(row);
        return false;
    }
    askWhetherMended(row);
    return true;
}

void RosterWindow::refuseTooLongName(int row)
{
    app::showError(tr("名前は12文字以内で入力してください"), inputErrorTitle());
    // The name is shortened where it stands rather than typed again. The
    // focus goes back once the box has finished losing it, which would
    // clear the selection.
    QLineEdit* box = m_name[row];
    QMetaObject::invokeMethod(
        box,
        [box] {
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
        },
        Qt::QueuedConnection);
}

bool RosterWindow::namesFit()
{
    for (int row = 0; row < kRosterRows; ++row) {
        if (cleanName(m_name[row]->text()).tooLong) {
            refuseTooLongName(row);
            return false;
        }
    }
    return true;
}

void RosterWindow::askWhetherMended(int row)
{
    const QString& saved = m_savedName[row];
    const QString typed = m_name[row]->text();
    if (saved == typed || typed == m_mendedName[row] || !isMended(saved, typed))
        return;
    const std::int64_t person = m_store->personAt(row, saved);
    if (person == 0)
        return;
    const bool same
        = app::askChoice(tr("%1番の「%2」を「%3」に直しました。\n同じ人ですか？").arg(row + 1).arg(saved, typed),
                         {tr("同じ人"), tr("別の人")})
        == 0;
    m_mendedName[row] = typed;
    m_mendedPerson[row] = same ? person : 0;
    // The reading was the child's, not the spelling's.
    if (same && m_readingName[row] == saved)
        m_readingName[row] = typed;
}

void RosterWindow::browse(int row)
{
    const QString chosen = m_choosePhoto(this, m_lastPhoto);
    if (chosen.isEmpty())
        return;
    m_lastPhoto = chosen;
    const std::optional<QString> photo = takeInPhoto(this, chosen, m_name[row]->text(), m_folder);
    if (photo)
        m_photo[row]->setText(*photo);
}

void RosterWindow::nameIncludeBox(int row)
{
    const QString number = QString::number(row + 1);
    const QString name = m_name[row]->text();
    app::updateAccessibleName(*m_include[row],
                              name.isEmpty() ? tr("出席 %1番").arg(number) : tr("出席 %1番 %2").arg(number, name));
}

bool RosterWindow::isComplete(int row) const
{
    // Most class lists have no photos: a name is enough, and the game shows
    // a card with it. A photo without a name names nobody.
    return !m_name[row]->text().isEmpty();
}

void RosterWindow::untickIncompleteRows()
{
    for (int row = 0; row < kRosterRows; ++row) {
        if (!isComplete(row))
            m_include[row]->setChecked(false);
    }
}

void RosterWindow::showNamesakes()
{
    // Built before the note, row by row.
    if (!m_namesakeNote)
        return;
    std::array<QString, kRosterRows> names;
    for (int row = 0; row < kRosterRows; ++row)
        names[std::size_t(row)] = m_name[row]->text().trimmed();
    const QList<QList<int>> groups = picker::namesakes(names);
    if (groups.isEmpty()) {
        m_namesakeNote->clear();
        m_namesakeNote->hide();
        return;
    }
    QStringList rows;
    for (int row : groups.first())
        rows << QString::number(row + 1);
    m_namesakeNote->setText(tr("同じ名前が%1人います：%2").arg(groups.first().size()).arg(rows.join(u'・'))
                            + (groups.size() > 1 ? QStringLiteral("…") : QString()));
    m_namesakeNote->show();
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
    // A second "クリアー" keeps the rows of the first to bring back.
    ClearedRows before{currentRows(), {}};
    for (int row = 0; row < kRosterRows; ++row)
        before.ticks[std::size_t(row)] = m_include[row]->isChecked();
    if (!holdsNoOne(before.rows)) {
        m_beforeClear = before;
        m_undoClearButton->show();
    }
    for (int row = 0; row < kRosterRows; ++row) {
        m_include[row]->setChecked(false);
        m_name[row]->clear();
        m_photo[row]->clear();
        m_reading[row].clear();
    }
    m_cleared = true;
}

void RosterWindow::undoClear()
{
    if (!m_beforeClear)
        return;
    // The rows come back as they stood on the screen; the store still has its own.
    const std::array<QString, kRosterRows> savedNames = m_savedName;
    showRows(m_beforeClear->rows);
    m_savedName = savedNames;
    for (int row = 0; row < kRosterRows; ++row)
        m_include[row]->setChecked(m_beforeClear->ticks[std::size_t(row)]);
    m_beforeClear.reset();
    m_undoClearButton->hide();
    // What the store holds is on the screen again: no backup is due.
    m_cleared = false;
}

QString RosterWindow::readingOf(int row) const
{
    return m_name[row]->text() == m_readingName[row] ? m_reading[row] : QString();
}

void RosterWindow::setReading(int row, const QString& reading)
{
    m_reading[row] = reading;
    m_readingName[row] = m_name[row]->text();
}

RosterRows RosterWindow::currentRows() const
{
    RosterRows rows;
    for (int row = 0; row < kRosterRows; ++row) {
        rows.names[row] = m_name[row]->text();
        rows.pictures[row] = m_photo[row]->text();
        rows.readings[row] = readingOf(row);
        if (m_mendedPerson[row] != 0 && rows.names[row] == m_mendedName[row])
            rows.persons[row] = m_mendedPerson[row];
    }
    return rows;
}

bool RosterWindow::saveRoster(QString* error)
{
    if (m_lookingOnly)
        return true;
    ClassSettings settings = m_store->settings();
    settings.fairTurns = m_fairTurns->isChecked();
    settings.reducedMotion = m_reducedMotion->isChecked();
    const RosterRows rows = currentRows();
    // A cleared roster replaces the saved one only once a copy of that is kept.
    if (m_cleared && !app::offWindowThread(this, [&] { return backupStore(m_store->filePath(), error); })) {
        *error += tr("\nクリアーした名簿は保存しませんでした。");
        return false;
    }
    bool saved = app::offWindowThread(this, [&] { return m_store->commit(rows, settings); });
    if (!saved && m_store->changedElsewhere()) {
        const int answer = app::askChoice(
            m_store->errorMessage()
                + tr("\n「上書きしない」と、この画面で入力した名簿は保存せず、変更されたほうを残します。")
                + tr("\nこの画面の名簿で上書きしますか？"),
            {tr("上書きしない"), tr("上書きする")}, app::dataErrorTitle());
        // Not overwriting keeps the other program's roster, as the teacher chose.
        if (answer == 0)
            return true;
        saved = app::offWindowThread(this,
                                     [&] { return m_store->commit(rows, settings, RosterStore::Overwrite::Always); });
    }
    if (!saved) {
        *error = m_store->errorMessage();
        return false;
    }
    m_cleared = false;
    m_beforeClear.reset();
    m_undoClearButton->hide();
    m_savedName = rows.names;
    m_mendedName = {};
    m_mendedPerson = {};
    return true;
}

bool RosterWindow::commitRoster()
{
    QString error;
    if (saveRoster(&error))
        return true;
    app::showFailure(error, app::dataErrorTitle());
    return false;
}

void RosterWindow::saveBeforeEnd()
{
    const RosterRows rows = currentRows();
    if (m_beforeClear && holdsNoOne(rows)
        && app::askChoice(tr("「クリアー」で名簿が空になっています。\n空の名簿を保存して終わりますか？"),
                          {tr("もとにもどして終わる"), tr("空のまま保存して終わる")})
            == 0)
        undoClear();
    QString error;
    while (!saveRoster(&error)) {
        // A sync tool or a backup may hold the store for a moment.
        if (app::askChoice(error, {tr("もう一度"), tr("保存しないで終わる")}, app::dataErrorTitle()) != 0) {
            app::noteFailure();
            break;
        }
    }
    m_store->close();
    // The program ends next: the class is free for another copy.
    m_lock.reset();
}

void RosterWindow::openClassBook()
{
    ClassBookWindow::Rows rows;
    for (int row = 0; row < kRosterRows; ++row)
        rows[std::size_t(row)] = {m_name[row]->text(), readingOf(row)};
    auto* book = new ClassBookWindow(
        *m_store, rows, [this](int row, const QString& reading) { setReading(row, reading); },
        [this](const RosterRows& imported) { showImportedRoster(imported); }, m_folder, this, m_scale.zoom());
    book->setAttribute(Qt::WA_DeleteOnClose);
    // A round taken back there may give its winner's turn back.
    connect(book, &QDialog::finished, this, &RosterWindow::countDraw);
    book->open();
}

bool RosterWindow::endsWithoutChanges()
{
    if (!m_lookingOnly || currentRows() == m_shownRows)
        return true;
    return app::askChoice(tr("見るだけで開いているので、この画面で変えた名簿は保存しません。"),
                          {tr("保存しないで終わる"), tr("もどる")}, app::applicationTitle())
        == 0;
}

void RosterWindow::finish()
{
    if (!namesFit() || !endsWithoutChanges())
        return;
    m_closing = true;
    saveBeforeEnd();
    close();
    app::endProgram();
}

void RosterWindow::closeEvent(QCloseEvent* event)
{
    // Saved and about to hand over to the picker.
    if (m_handOverTimer->isActive()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_closing)
        return;
    // A close request from the window manager (Alt+F4) ends like "おわり",
    // with the name being typed cleaned as if its box had lost the focus.
    for (int row = 0; row < kRosterRows; ++row) {
        if (m_name[row]->hasFocus() && !cleanNameBox(row)) {
            event->ignore();
            return;
        }
    }
    if (!namesFit() || !endsWithoutChanges()) {
        event->ignore();
        return;
    }
    m_closing = true;
    saveBeforeEnd();
    app::endProgram();
}

void RosterWindow::acceptRoster()
{
    if (!namesFit())
        return;
    untickIncompleteRows();
    const bool noVoice = m_noVoice->isChecked();

    // Saved first, so that everyone ticked has their lasting number; the
    // draw itself is kept only with the round it is for. The empty rows a
    // "クリアー" left have no one to play: they are not saved over the full
    // ones, and "もとにもどす" still brings those back.
    if (!m_beforeClear || !holdsNoOne(currentRows()))
        commitRoster();
    bool cycleEnded = false;
    const FairTurns::Draw draw = fairDraw(&cycleEnded);

    m_round = {.Participants = {},
               .displaySize = m_displaySize,
               .classFolder = m_folder,
               .reducedMotion = m_reducedMotion->isChecked(),
               .lookingOnly = m_lookingOnly};
    picker::ParticipantList& list = m_round.Participants;
    for (int row = 0; row < kRosterRows; ++row) {
        if (!m_include[row]->isChecked() || draw.resting.contains(row))
            continue;
        list.names[list.count] = m_name[row]->text();
        list.pictures[list.count] = m_photo[row]->text();
        list.readings[list.count] = readingOf(row);
        list.rows[list.count] = std::int16_t(row);
        list.persons[list.count] = m_store->personAt(row, m_name[row]->text());
        ++list.count;
    }
    list.startsCycle = draw.newCycle;
    list.resting = std::int16_t(draw.resting.size());
    if (list.count < kMinParticipants) {
        app::showError(tr("人数は３人以上にしてください"), inputErrorTitle());
        return;
    }

    m_store->close();
    m_closing = true;
    m_voicedPicker = !noVoice;
    if ((draw.resting.isEmpty() && !cycleEnded) || m_handOverPauseMs <= 0) {
        handOver();
        return;
    }
    // Who sits out, and the note of what happened, stay in view for a
    // moment; the window takes no more input meanwhile. The pane that has
    // the focus then says the note to a screen reader.
    markResting(draw.resting);
    m_newCycleNote->setText(fairTurnsNote(draw, cycleEnded));
    m_inputBlocker->setAccessibleName(m_newCycleNote->text());
    m_inputBlocker->setGeometry(rect());
    m_inputBlocker->show();
    m_inputBlocker->raise();
    m_inputBlocker->setFocus();
    m_newCycleNote->show();
    m_newCycleNote->raise();
    m_handOverTimer->start(m_handOverPauseMs);
}

FairTurns::Draw RosterWindow::fairDraw(bool* cycleEnded) const
{
    if (!m_fairTurns->isChecked())
        return {};
    // A row ticked without a name or a photo is unticked at "これでＯＫ".
    QList<RosterPerson> ticked;
    for (int row = 0; row < kRosterRows; ++row) {
        if (m_include[row]->isChecked() && isComplete(row))
            ticked.append({row, m_store->personAt(row, m_name[row]->text())});
    }
    const FairTurns turns = FairTurns::of(*m_store);
    const FairTurns::Draw draw = turns.draw(ticked);
    if (cycleEnded)
        *cycleEnded = draw.newCycle && turns.cycleRuns();
    return draw;
}

void RosterWindow::countDraw()
{
    // Ticking every row asks 41 times: counted once, when they are done.
    if (std::exchange(m_drawCountDue, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_drawCountDue = false;
        int ticked = 0;
        for (int row = 0; row < kRosterRows; ++row)
            ticked += m_include[row]->isChecked() && isComplete(row) ? 1 : 0;
        const qsizetype resting = m_store ? fairDraw().resting.size() : 0;
        m_drawCount->setText(tr("くじに入る人：%1人（お休み %2人）").arg(ticked - resting).arg(resting));
    });
}

void RosterWindow::handOver()
{
    close();
    // Looking only, the class's rounds are the other copy's to keep.
    m_openPicker(m_voicedPicker, m_round, m_lookingOnly ? nullptr : std::make_unique<StoreRoundRecorder>(m_folder),
                 [this] { comeBack(); });
}

void RosterWindow::markResting(const QList<int>& rows)
{
    for (int row = 0; row < kRosterRows; ++row) {
        const bool resting = rows.contains(row);
        m_rowNumber[row]->setText(resting ? tr("休") : rowNumber(row));
        m_name[row]->setEnabled(!resting);
        m_photo[row]->setEnabled(!resting);
    }
}

void RosterWindow::comeBack()
{
    m_inputBlocker->hide();
    m_newCycleNote->hide();
    markResting({});
    // The round just played went into the store (or beside it) through the
    // game window: the rounds are read again, the boxes stay as they are.
    if (!m_store->load()) {
        app::showFailure(m_store->errorMessage() + tr("\nプログラムを終了します。"), app::dataErrorTitle());
        app::endProgram();
    }
    if (!m_lookingOnly)
        takeInSetAsideRounds(this, *m_store);
    countDraw();
    m_closing = false;
    m_lastStepMs = m_keyClock();
    show();
    raise();
    activateWindow();
}

bool RosterWindow::takeNextKey(const QObject* receiver, const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_PageDown: break;
    case Qt::Key_Space:
        // Space presses the tick box or button with the focus, as everywhere:
        // from the keyboard alone it is the way to tick a row.
        if (qobject_cast<const QAbstractButton*>(receiver))
            return false;
        [[fallthrough]];
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (qobject_cast<const QLineEdit*>(receiver))
            return false;
        break;
    default: return false;
    }
    // One step per press, and none within a moment of the last: the press
    // that brought this window back is not also its "これでＯＫ".
    const qint64 now = m_keyClock();
    if (key.isAutoRepeat() || (m_lastStepMs && now - *m_lastStepMs < picker::kKeyStepIntervalMs))
        return true;
    m_lastStepMs = now;
    acceptRoster();
    return true;
}

}  // namespace roster
