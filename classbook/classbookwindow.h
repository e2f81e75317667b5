#pragma once
// "めいぼ", the class book: the roster rows that hold a name, each under its
// row number, with each name's reading, how often and when each person was
// last picked and who has had a turn in the current cycle of fair turns; and, under "きろく", every round played,
// newest first, with how each ended. Either list can be saved as a CSV file
// for Excel; the newest won round can be taken back ("とりけす") with a
// reason, and the rounds can be cleared for a new term.
//
// The book is opened from the roster window and is modal to it. Names are
// edited in the roster window only; the book shows them as they stand there
// and edits the readings, which go straight back to the roster window's
// rows and are saved with the roster, as names are. Clearing the rounds
// writes to the store at once, after a backup.
//
// "読み込み" replaces the whole roster from a class list (a CSV or text
// file, or an Access .mdb) once the teacher has seen what it would make of
// it and agreed. It writes to the store at once, after a backup (and, when
// asked in the preview, after taking the photos in as square ones), and
// then hands the new rows to the roster window, which shows them: the store
// and the window agree, so the window's own save later writes the imported
// rows, not the old.

#include "store/rosterstore.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;

namespace classlist {
class ClassListPreview;
}

namespace classbook {

class RoundsModel;

class ClassBookWindow : public QDialog {
    Q_OBJECT
public:
    // A roster row as the roster window shows it now.
    struct Row {
        QString name;
        QString reading;  // hiragana, empty for none
    };
    using Rows = std::array<Row, store::kRosterRows>;
    using ReadingChanged = std::function<void(int row, const QString& reading)>;
    // Asks where to save a CSV file, offering `suggested`; empty when cancelled.
    using SaveFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
    // Asks `question`; true for yes.
    using Confirmation = std::function<bool(QWidget* parent, const QString& question)>;
    // Asks why `round` is taken back; the reason's key as kiroku keeps it
    // ("mistaken_press", "attendance", "other"), empty when cancelled.
    using ReasonChooser = std::function<QString(QWidget* parent, const QString& round)>;
    // Told of the whole roster once an import has written it to the store.
    using RosterReplaced = std::function<void(const store::RosterRows& rows)>;
    // Asks which class list to read, starting in `folder`; empty when cancelled.
    using ClassListChooser = std::function<QString(QWidget* parent, const QString& folder)>;
    // Shows the preview of an import until the teacher answers; true to write it.
    using PreviewRunner = std::function<bool(classlist::ClassListPreview& preview)>;

    // `store` is the roster window's, open; `readingChanged` is told of every
    // reading accepted. `folder` is the class's: CSV files are offered there,
    // and photos of an import that lie in it are kept relative to it. The
    // window is shown at the display size `zoom`, as the roster window is.
    ClassBookWindow(store::RosterStore& store, const Rows& rows, ReadingChanged readingChanged,
                    RosterReplaced rosterReplaced, const QString& folder, QWidget* parent = nullptr, double zoom = 1.0);

    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setConfirmation(Confirmation confirm) { m_confirm = std::move(confirm); }
    void setReasonChooser(ReasonChooser chooser) { m_chooseReason = std::move(chooser); }
    void setClassListChooser(ClassListChooser chooser) { m_chooseClassList = std::move(chooser); }
    void setPreviewRunner(PreviewRunner runner) { m_runPreview = std::move(runner); }

    // The rows of the list ("めいぼ") and of the rounds ("きろく") as their
    // CSV files hold them, headings first, in the order shown.
    QList<QStringList> listCsv() const;
    QList<QStringList> roundsCsv() const;

private:
    void buildControls();
    void fillList();
    void fillRounds();
    void readingEdited(QTableWidgetItem* item);
    void saveCsv();
    void importClassList();
    void clearRounds();
    void takeBack();

    store::RosterStore& m_store;
    Rows m_rows;
    ReadingChanged m_readingChanged;
    RosterReplaced m_rosterReplaced;
    QString m_folder;
    SaveFileChooser m_chooseFile;
    Confirmation m_confirm;
    ReasonChooser m_chooseReason;
    ClassListChooser m_chooseClassList;
    PreviewRunner m_runPreview;
    double m_zoom;  // display size, as the roster window's

    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_list = nullptr;
    QTableView* m_rounds = nullptr;
    RoundsModel* m_roundsModel = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_takeBackButton = nullptr;
    QLabel* m_recordSummary = nullptr;  // rounds stopped, passed, taken back; the record's chain
    bool m_filling = false;             // the tables are being filled, not edited
};

// The save dialog of "CSVで保存": a CSV file, ".csv" added when left out.
QString chooseCsvFile(QWidget* parent, const QString& suggested);

// The open dialog of "読み込み": CSV and text files, or any file.
QString chooseClassListFile(QWidget* parent, const QString& folder);

// A yes/no question box; "いいえ" is the default.
bool confirmQuestion(QWidget* parent, const QString& question);

// The box of "とりけす": the reason, from a short list.
QString chooseTakeBackReason(QWidget* parent, const QString& round);

}  // namespace classbook
