#pragma once
// frmList, "人の登録": the start window where the roster of 41 names and
// photo files is kept and the people present are ticked. "これでＯＫ" turns
// the ticked rows into Module1::Participants and opens the picker window;
// "おわり" (or a close request from the window manager) saves and ends.
// "倍率" chooses the display size of both windows (Module1::displaySize),
// remembered for the user; the window is laid out anew at once.

#include "app/twips.h"
#include "roster/rosterstore.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QPushButton;

namespace roster {

// Opens the picker window, voiced or silent.
using PickerOpener = std::function<void(bool voiced)>;

// Lets the user choose a photo file; returns its full path, or an empty
// string when the dialog was cancelled or failed. `lastFile` is the file
// chosen last time, offered again.
using PhotoChooser = std::function<QString(QWidget* parent, const QString& lastFile)>;

// The "参照" dialog: an existing photo file, whatever the case of its
// extension ("IMG_0001.JPG"), with the filters "JPEG(*.jpg)", "BMP(*.bmp)"
// and kAllPhotosFilter, every format the game shows. The caller owns it.
extern const QString kAllPhotosFilter;
QFileDialog* makePhotoDialog(QWidget* parent, const QString& lastFile);

// Runs makePhotoDialog's dialog modally.
QString choosePhotoFile(QWidget* parent, const QString& lastFile);

class RosterWindow : public QWidget {
    Q_OBJECT
public:
    // Loads at once: records the working directory as Module1::startDir,
    // centres the window and reads the store there. A store that cannot be
    // used is reported and ends the program, with the failure status, before
    // the window is shown.
    // An empty `openPicker` means the real picker window.
    explicit RosterWindow(PickerOpener openPicker = {}, QWidget* parent = nullptr);
    ~RosterWindow() override;

    void setPhotoChooser(PhotoChooser chooser) { m_choosePhoto = std::move(chooser); }

    // The design area at the display size the window is shown at.
    const app::Scale& scale() const { return m_scale; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void load();
    void centreOnScreen();
    // Sizes the window and its controls for Module1::displaySize on its screen.
    void applyDisplaySize();
    void chooseDisplaySize(int index);

    void cleanNameBox(int row);
    void browse(int row);
    void tickAll();
    void untickAll();
    void clearAll();
    void finish();
    void acceptRoster();

    bool isComplete(int row) const;
    void untickIncompleteRows();
    RosterRows currentRows() const;
    // Commits the rows and closes the store; a failed save is reported as a
    // failure, so the program ends with the failure status.
    void saveAndCloseStore();

    std::array<QCheckBox*, kRosterRows> m_include{};
    std::array<QLineEdit*, kRosterRows> m_name{};
    std::array<QLineEdit*, kRosterRows> m_photo{};
    std::array<QPushButton*, kRosterRows> m_browse{};
    QCheckBox* m_noVoice = nullptr;
    QComboBox* m_displaySize = nullptr;

    PickerOpener m_openPicker;
    PhotoChooser m_choosePhoto;
    QString m_lastPhoto;
    std::unique_ptr<RosterStore> m_store;
    bool m_closing = false;  // set once the window closes on its own terms
    bool m_centredOnFrame = false;
    app::Scale m_scale;
};

}  // namespace roster
