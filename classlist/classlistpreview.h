#pragma once
// What an import of a class list would make of the roster, shown before
// anything is written: the rows in the order they will stand, each with its
// number, name, reading and photo and any remark (a photo file that is not
// there, a row that comes in as a new person because another row takes the
// earlier roster's one of its name), and the rows of the file that will not be written, by their line
// in the file and why. Above the rows, how many photos were found, found
// more than once or not found; "写真のフォルダ…" names a folder where the
// photos are looked for again as well as beside the file (a Jet roster's,
// and those of a list whose paths name no file), and the rows and counts
// follow. "写真を正方形に取り込む" (off until ticked) asks that the photos
// found be taken in as the game's square photos when the roster is written.
// "この名簿にする" accepts the dialog, "やめる" rejects it.
// Its parts are named "summary", "photoCounts", "photoFolder",
// "squarePhotos", "rows", "refused" (shown only when a row is refused),
// "confirm" and "cancel".

#include "classlist/classlist.h"
#include "store/rosterstore.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QTableWidget;

namespace classlist {

// readClassList() off the window thread, `window` painting meanwhile and
// saying "読み込み中…" after a moment: an Access file read through libmdb
// may take its whole bound of a few seconds.
ClassList readClassListInBackground(QWidget* window, const QString& path, const QStringList& photoFolders = {});

class ClassListPreview : public QDialog {
    Q_OBJECT
public:
    // Asks for a folder, starting in `start`; empty when cancelled.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;

    // `list` was read from `file` for the class in `classFolder`; shown at
    // the display size `zoom`.
    ClassListPreview(const QString& file, const ClassList& list, const QString& classFolder, QWidget* parent = nullptr,
                     double zoom = 1.0);

    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // The list as shown (read again with the photo folder chosen), and what
    // it makes of the class's roster.
    store::RosterRows roster() const;
    // "写真を正方形に取り込む" is ticked.
    bool takesSquarePhotos() const;

private:
    void choosePhotoFolder();
    void showList();

    QString m_file;
    QString m_classFolder;
    QString m_photoFolder;  // empty until one is chosen
    ClassList m_list;
    FolderChooser m_chooseFolder;

    QLabel* m_summary = nullptr;
    QLabel* m_photoCounts = nullptr;
    QCheckBox* m_squarePhotos = nullptr;
    QTableWidget* m_rows = nullptr;
    QLabel* m_refusedHeading = nullptr;
    QTableWidget* m_refused = nullptr;
};

// The folder dialog of "写真のフォルダ…".
QString askPhotoFolder(QWidget* parent, const QString& start);

}  // namespace classlist
