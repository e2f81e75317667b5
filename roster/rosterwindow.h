#pragma once
// frmList, "人の登録": the start window where the roster of 41 names and
// photo files is kept and the people present are ticked. "これでＯＫ" turns
// the ticked rows into the round's participants and opens the picker window;
// "おわり" (or a close request from the window manager) saves and ends.
// "めいぼ" opens the class book, where each name's reading is given and a
// class list can replace the roster, which the window then shows; with
// "当たった人は休む" ticked, "これでＯＫ" leaves out of the round who has
// won in the current cycle of fair turns. A tick means "in the room": fair
// turns never change one, and each draw is made afresh from everyone ticked.
// "倍率" chooses the display size of both windows, remembered for the user;
// the window is laid out anew at once. "うごきを少なく", kept with the class,
// has the game window move less for children unsettled by movement.
// The class open here is locked for other copies of the game (classlock.h):
// a class another copy has open can be opened to look only, with nothing
// saved and no round recorded. A roster another program changed in the
// store since it was read is replaced only when the teacher says so.

#include "app/displaysize.h"
#include "app/twips.h"
#include "round/roundrecorder.h"
#include "round/roundsetup.h"
#include "store/classlock.h"
#include "store/rosterstore.h"
#include "turns/fairturns.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace app {
class ClassFolders;
}

namespace roster {

// Opens the picker window for `round`, voiced or silent; it hands each
// finished round to `recorder`, none when the class is open to look only,
// and calls `nextRound` for "もういちど", which brings this window back.
using PickerOpener
    = std::function<void(bool voiced, const picker::RoundSetup& round, std::unique_ptr<picker::RoundRecorder> recorder,
                         std::function<void()> nextRound)>;

// Lets the user choose a photo file; returns its full path, or an empty
// string when the dialog was cancelled or failed. `lastFile` is the file
// chosen last time, offered again.
using PhotoChooser = std::function<QString(QWidget* parent, const QString& lastFile)>;

// Asks the name of a new class; an empty string when the user cancelled.
using ClassNamer = std::function<QString(QWidget* parent)>;
QString askClassName(QWidget* parent);

// The "参照" dialog: an existing photo file, whatever the case of its
// extension ("IMG_0001.JPG"), with the filters "JPEG(*.jpg)", "BMP(*.bmp)"
// and allPhotosFilter(), every format the game shows. The caller owns it.
QString allPhotosFilter();
QFileDialog* makePhotoDialog(QWidget* parent, const QString& lastFile);

// Runs makePhotoDialog's dialog modally.
QString choosePhotoFile(QWidget* parent, const QString& lastFile);

class RosterWindow : public QWidget {
    Q_OBJECT
public:
    // Loads at once: centres the window at `displaySize`, locks the class in
    // `folder` and reads the store there. A store that cannot be used is
    // reported and ends the program, with the failure status, before the
    // window is shown; so does the teacher's "終わる" when another copy of
    // the game has the class open, or when asked whether to read in the
    // Access roster lying where the store should be.
    RosterWindow(QString folder, app::DisplaySize displaySize, PickerOpener openPicker, QWidget* parent = nullptr);
    ~RosterWindow() override;

    void setPhotoChooser(PhotoChooser chooser) { m_choosePhoto = std::move(chooser); }
    void setClassNamer(ClassNamer namer) { m_askClassName = std::move(namer); }

    // Started in the class `current` of `classes` (which outlives the
    // window): the caption names the class, and the "クラス" control switches
    // to another class or makes a new one.
    void useClasses(app::ClassFolders* classes, const QString& current);

    // How long "これでＯＫ" keeps the window on the screen when fair turns
    // rest someone or begin a new cycle, so that it can be seen before the
    // picker opens; zero hands over at once.
    void setHandOverPause(int milliseconds) { m_handOverPauseMs = milliseconds; }

    // The design area at the display size the window is shown at.
    const app::Scale& scale() const { return m_scale; }
    // The display size chosen for both windows.
    app::DisplaySize displaySize() const { return m_displaySize; }
    // The folder of the class open here.
    const QString& folder() const { return m_folder; }
    // What the last "これでＯＫ" made of the ticks, handed to the picker
    // window when there were enough people.
    const picker::RoundSetup& round() const { return m_round; }

    // The clock a key press is timed by, in milliseconds; steady unless set.
    void setKeyClock(std::function<qint64()> nowMs) { m_keyClock = std::move(nowMs); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void load();
    // The store is a roster from the Windows PC (classlist/jetstore.h): the
    // teacher is asked whether to read it into a new store, and "終わる"
    // ends the program. The roster of the new store; nothing when there is
    // no Jet roster to read in, with `problem` saying why when a Jet file
    // lies there that cannot be read.
    std::optional<store::RosterRows> readInJetStore(QString* problem);
    void centreOnScreen();
    // Sizes the window and its controls for the display size on its screen.
    void applyDisplaySize();
    void chooseDisplaySize(int index);

    // The name in the box as the roster keeps it; false when it is too long
    // and was refused.
    bool cleanNameBox(int row);
    // A name too long is said so and stays in its box, selected, with the
    // focus; none goes into the store or the game.
    void refuseTooLongName(int row);
    // False, with the first name too long refused, while one is in a box.
    bool namesFit();
    // A saved name mended by a character or two (髙橋 to 高橋) may be the same
    // child: the teacher is asked "同じ人ですか？", and if so the row keeps
    // its person, with the record and the reading, at the next save.
    void askWhetherMended(int row);
    // Names the row's tick box for a screen reader: its number and the name
    // in its name box, which it follows.
    void nameIncludeBox(int row);
    // "同じ名前が2人います" and their rows, while two rows hold the same name.
    void showNamesakes();
    void browse(int row);
    void tickAll();
    void untickAll();
    void clearAll();
    // "もとにもどす": the rows, their readings and ticks as they were before
    // "クリアー", until the next save.
    void undoClear();
    void finish();
    // Looking only, with the roster changed here: the teacher is told that
    // the changes go, and may go back. True when the end goes on.
    bool endsWithoutChanges();
    void acceptRoster();
    // Who of the ticked rows sits the next round out by fair turns, and
    // whether a cycle ends with it; none while fair turns are off.
    turns::FairTurns::Draw fairDraw(bool* cycleEnded = nullptr) const;
    // "くじに入る人", once the ticks of this moment are done.
    void countDraw();
    void handOver();
    // Back from a round for the next one: the ticks and "音声を入れない" as
    // the teacher left them; the rounds read again for fair turns.
    void comeBack();
    // Shows the rows that sit this round out: "休" for their number and
    // their boxes greyed, beside a tick that stays as it is; an empty list
    // clears the marks.
    void markResting(const QList<int>& rows);
    // The presenter remote's next key: PageDown wherever the focus is;
    // Right, Space and Enter outside the text boxes, where they type. True
    // when `key` was taken for "これでＯＫ" (or ignored as a bounce).
    bool takeNextKey(const QObject* receiver, const QKeyEvent& key);
    void openClassBook();

    // The lock of the class in `folder`; a lock another computer left is
    // taken over when the teacher says so. `lookOnly`: "見るだけで開く" is
    // offered as well, and chosen when the lock is not taken.
    store::ClassLock lockOrTakeOver(const QString& folder, bool lookOnly);

    // Shows rows as the store holds them: each name is the saved one.
    void showRows(const store::RosterRows& rows);
    void showSettings();
    void showImportedRoster(const store::RosterRows& rows);
    void showClass();
    void chooseClass(int index);
    void newClass();
    // Saves this class as "おわり" would and opens `name` in its folder; on a
    // failure the current class stays open.
    bool switchClass(const QString& name);

    bool isComplete(int row) const;
    void untickIncompleteRows();
    // The reading of the row's name, while the row holds the name it was
    // given for; a name typed over or cleared loses it.
    QString readingOf(int row) const;
    void setReading(int row, const QString& reading);
    store::RosterRows currentRows() const;
    // Commits the rows and the class's settings, asking before it replaces
    // a roster another program changed; false with `error` when the save
    // failed. After "クリアー" the store is backed up first, and not saved
    // when that fails. Looking only, nothing is written.
    bool saveRoster(QString* error);
    // saveRoster(); a failed save is reported as a failure, so the program
    // ends with the failure status.
    bool commitRoster();
    // The save of "おわり" and of a close request: a failed save is offered
    // again until it succeeds or the teacher ends without it (the failure
    // status); then the store is closed and the class unlocked. An empty
    // roster left by "クリアー" is saved over the full one only once the
    // teacher says so; else the rows come back first.
    void saveBeforeEnd();

    std::array<QCheckBox*, store::kRosterRows> m_include{};
    std::array<QLineEdit*, store::kRosterRows> m_name{};
    std::array<QLineEdit*, store::kRosterRows> m_photo{};
    std::array<QPushButton*, store::kRosterRows> m_browse{};
    std::array<QLabel*, store::kRosterRows> m_rowNumber{};
    QCheckBox* m_noVoice = nullptr;
    QPushButton* m_classBookButton = nullptr;
    QCheckBox* m_fairTurns = nullptr;
    QCheckBox* m_reducedMotion = nullptr;  // kept with the class, as m_fairTurns
    QLabel* m_newCycleNote = nullptr;
    QLabel* m_lookOnlyNote = nullptr;  // shown while looking only
    QLabel* m_namesakeNote = nullptr;
    QLabel* m_drawCount = nullptr;  // how many are in the draw and how many rest
    bool m_drawCountDue = false;
    QTimer* m_handOverTimer = nullptr;
    QWidget* m_inputBlocker = nullptr;
    store::RosterRows m_shownRows;  // as the store gave them: looking only, what a change here loses
    std::array<QString, store::kRosterRows> m_reading;
    std::array<QString, store::kRosterRows> m_readingName;          // the name each reading was given for
    std::array<QString, store::kRosterRows> m_savedName;            // each row's name as the store has it
    std::array<QString, store::kRosterRows> m_mendedName;           // a mended name the teacher was asked about
    std::array<std::int64_t, store::kRosterRows> m_mendedPerson{};  // its person if the same, else 0
    QComboBox* m_displaySizeBox = nullptr;

    app::DisplaySize m_displaySize;
    PickerOpener m_openPicker;
    PhotoChooser m_choosePhoto;
    ClassNamer m_askClassName;
    app::ClassFolders* m_classes = nullptr;
    QString m_className;
    QComboBox* m_classBox = nullptr;
    QString m_lastPhoto;
    QString m_folder;
    std::unique_ptr<store::HeldClassLock> m_lock;  // the class open here; none when looking only
    bool m_lookingOnly = false;                    // another copy of the game has the class open
    std::unique_ptr<store::RosterStore> m_store;
    bool m_closing = false;  // set once the window closes on its own terms
    bool m_cleared = false;  // "クリアー" was pressed: the store is backed up before the save
    struct ClearedRows {
        store::RosterRows rows;
        std::array<bool, store::kRosterRows> ticks{};
    };
    std::optional<ClearedRows> m_beforeClear;  // what "もとにもどす" brings back
    QPushButton* m_undoClearButton = nullptr;
    bool m_centredOnFrame = false;
    bool m_voicedPicker = true;  // the picker the hand-over opens
    picker::RoundSetup m_round;  // what the hand-over gives it
    int m_handOverPauseMs;
    std::function<qint64()> m_keyClock = picker::steadyClockMs;
    std::optional<qint64> m_lastStepMs;  // by m_keyClock: shown again or a step taken
    app::Scale m_scale;
};

}  // namespace roster
