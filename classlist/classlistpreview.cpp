/*
 * Shows a list read from a file as the roster it would become, and lets the user accept it,
 * cancel, or have the file read again with a photo folder. The constructor builds the widgets once
 * and ends in showList(), which fills the texts and tables from m_list and m_photoFolder.
 * choosePhotoFolder() replaces those two after a successful reading and calls showList() again.
 * roster() works from the same m_list, so the table and what the caller gets agree. The class's
 * store is opened read-only, just to add remarks about people it already knows.
 */
#include "classlistpreview.h"

#include "app/accessibility.h"
#include "app/fonts.h"
#include "app/frame.h"
#include "app/offthreadsave.h"
#include "app/scaledlayout.h"
#include "app/twips.h"
#include "classlist/booksize.h"
#include "classlist/rostertransfer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace classlist {

using store::kRosterRows;
using store::RosterRows;

namespace {

const QColor kRemarkColour(192, 0, 0);

// The table starts without rows, since showList() sets their number for each list. `parent` owns
// it.
QTableWidget* makeTable(const QStringList& headings, const QString& objectName, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table for the next control; the arrow keys move between cells.
    table->setTabKeyNavigation(false);
    return table;
}

// `row` must already exist, so the row count is set before this is called. The table owns the
// items and deletes the ones they replace.
void setRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(cells[column]));
}

}  // namespace

QString askPhotoFolder(QWidget* parent, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, QCoreApplication::translate("classlist", "写真のフォルダ"), start);
}

// The lambda holds `path` and `photoFolders` by reference. Both outlive it, because this function
// returns the finished reading's result.
ClassList readClassListInBackground(QWidget* window, const QString& path, const QStringList& photoFolders)
{
    return app::offWindowThread(
        window, [&] { return readClassList(path, photoFolders); }, app::kSavingNoteAfter, app::readingNoteText());
}

// m_list is a copy, so a later reading with a photo folder leaves the caller's list as it was.
// askPhotoFolder stands in as the chooser until setFolderChooser() gives another.
ClassListPreview::ClassListPreview(const QString& file, const ClassList& list, const QString& classFolder,
                                   QWidget* parent, double zoom)
    : QDialog(parent), m_file(file), m_classFolder(classFolder), m_list(list), m_chooseFolder(askPhotoFolder)
{
    setObjectName(QStringLiteral("classListPreview"));
    setWindowTitle(tr("名簿の読み込み"));
    setModal(true);
    setFont(app::gothicFont(kBookFontPt, zoom));
    app::setOwnZoom(this, zoom);
    resize(app::Scale(zoom).size(kBookWidthTwips, kBookHeightTwips));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);

    m_photoCounts = new QLabel(this);
    m_photoCounts->setObjectName(QStringLiteral("photoCounts"));
    m_photoCounts->setWordWrap(true);
    auto* photoFolder = new QPushButton(tr("写真のフォルダ…"), this);
    photoFolder->setObjectName(QStringLiteral("photoFolder"));
    photoFolder->setToolTip(
        tr("見つからない写真を、ファイルのあるフォルダーのほかに、選んだフォルダーの中でも探します。"));
    // A push button in a dialog is auto-default unless told otherwise, and would then take Enter
    // from the default button while it has the focus.
    photoFolder->setAutoDefault(false);
    connect(photoFolder, &QPushButton::clicked, this, &ClassListPreview::choosePhotoFolder);
    m_squarePhotos = new QCheckBox(tr("写真を正方形に取り込む"), this);
    m_squarePhotos->setObjectName(QStringLiteral("squarePhotos"));
    m_squarePhotos->setToolTip(
        tr("見つかった写真を、ゲームの正方形の写真（1024×1024）にして、クラスのフォルダーの「photos」に入れます。\n"
           "チェックしないときは、写真のファイルの場所を名簿に入れます。"));

    m_rows = makeTable({tr("番号"), tr("名前"), tr("よみがな"), tr("写真"), tr("注意")}, QStringLiteral("rows"), this);
    m_rows->setAccessibleName(tr("名簿に入る行"));

    m_refusedHeading = new QLabel(this);
    m_refusedHeading->setObjectName(QStringLiteral("refusedHeading"));
    QPalette palette = m_refusedHeading->palette();
    palette.setColor(QPalette::WindowText, kRemarkColour);
    m_refusedHeading->setPalette(palette);
    m_refused = makeTable({tr("ファイルの行"), tr("名前"), tr("理由")}, QStringLiteral("refused"), this);
    m_refused->setAccessibleName(tr("名簿に入らない行"));

    auto* confirm = new QPushButton(tr("この名簿にする"), this);
    confirm->setObjectName(QStringLiteral("confirm"));
    auto* cancel = new QPushButton(tr("やめる"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Enter alone must not throw the roster away.
    confirm->setAutoDefault(false);
    cancel->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* photoLine = new QHBoxLayout;
    photoLine->addWidget(photoFolder);
    photoLine->addWidget(m_squarePhotos);
    photoLine->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_photoCounts);
    layout->addLayout(photoLine);
    // The rows get three parts of the spare height to one for the refused rows. While m_refused is
    // hidden it takes no space.
    layout->addWidget(m_rows, 3);
    layout->addWidget(m_refusedHeading);
    layout->addWidget(m_refused, 1);
    layout->addLayout(buttons);
    app::chainTabOrder({photoFolder, m_squarePhotos, m_rows, m_refused, confirm, cancel});

    // This comes last because showList() writes to the labels and tables made above.
    showList();
}

// Worked out anew on each call, so it follows m_list when a photo folder has been chosen.
RosterRows ClassListPreview::roster() const { return importedRoster(m_list, m_classFolder); }

bool ClassListPreview::takesSquarePhotos() const { return m_squarePhotos->isChecked(); }

void ClassListPreview::choosePhotoFolder()
{
    // The dialog opens at the folder chosen last, or beside the list's file the first time.
    const QString folder
        = m_chooseFolder(this, m_photoFolder.isEmpty() ? QFileInfo(m_file).absolutePath() : m_photoFolder);
    if (folder.isEmpty())
        return;
    // Read again whole: which photos are found changes the rows' remarks.
    const ClassList again = readClassListInBackground(this, m_file, {folder});
    // Returning before the members change keeps the list on screen, its counts and its folder as
    // they were, and the dialog can still be confirmed with them.
    if (!again.error.isEmpty()) {
        app::showError(again.error, tr("読み込みエラー"));
        return;
    }
    // Just the latest folder is kept and searched: choosing B after A reads the file with B alone.
    m_photoFolder = folder;
    m_list = again;
    showList();
}

void ClassListPreview::showList()
{
    m_summary->setText(tr("「%1」の%2人を、この順に名簿の1番から入れます。\n"
                          "今の名簿（名前・写真・よみがな）は、バックアップを残してすべて置き換わります。")
                           .arg(QFileInfo(m_file).fileName())
                           .arg(m_list.rows.size()));

    QString counts = tr("写真：見つかった%1人、候補が2つ以上%2人、見つからない%3人")
                         .arg(countPhotos(m_list, PhotoState::Found))
                         .arg(countPhotos(m_list, PhotoState::Ambiguous))
                         .arg(countPhotos(m_list, PhotoState::Missing));
    if (!m_photoFolder.isEmpty())
        counts += tr("\n（「%1」の中も探しました）").arg(QDir::toNativeSeparators(m_photoFolder));
    m_photoCounts->setText(counts);

    // Remarks are given by the file's line; a row may have several.
    QMap<int, QStringList> remarks;
    for (const ClassListNote& warning : std::as_const(m_list.warnings))
        remarks[warning.line] << warning.message;
    const RosterRows rows = roster();
    // Namesakes are told apart by their row number in the game; the
    // teacher sees here that the list has two of a name.
    const int shownRows = int(std::min<qsizetype>(m_list.rows.size(), kRosterRows));
    // Counting has to finish before remarks are given, so that the first of two namesakes is
    // marked too. For the names A, B, A the count of A is 2, and rows 1 and 3 both get the remark.
    // Rows with an empty name are not namesakes of each other.
    QHash<QString, int> timesNamed;
    for (int row = 0; row < shownRows; ++row)
        ++timesNamed[rows.names[row]];
    for (int row = 0; row < shownRows; ++row) {
        if (const int times = timesNamed.value(rows.names[row]); times > 1 && !rows.names[row].isEmpty())
            remarks[m_list.rows[row].line] << tr("同じ名前が%1人います").arg(times);
    }
    // A name the list has more often than the roster had: the rows left over
    // come in as new people, without the record of the one they may be.
    store::RosterStore store(m_classFolder, store::RosterStore::Access::ReadOnly);
    // When the store does not load, the remarks about earlier people are left out and the preview
    // is shown all the same.
    if (store.load()) {
        const RosterRows matched = store.matchPersons(rows);
        for (int row = 0; row < kRosterRows && row < m_list.rows.size(); ++row) {
            if (matched.persons[row] != RosterRows::kNewPerson)
                continue;
            // A new person gets the remark if some row of the earlier roster answers to the name.
            // With one A in the store and two in the list, one row takes over the record and the
            // other is remarked on; a name the store does not have gets nothing. The search stops
            // at the first hit, so a row has this remark once even when several earlier rows share
            // the name.
            for (int known = 0; known < kRosterRows; ++known) {
                if (store.personAt(known, rows.names[row]) != 0) {
                    remarks[m_list.rows[row].line]
                        << tr("前の名簿の同じ名前の人は別の行が引きつぐので、新しい人として入れます");
                    break;
                }
            }
        }
    }
    m_rows->clearContents();
    m_rows->setRowCount(shownRows);
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        setRow(m_rows, row,
               {QString::number(row + 1), rows.names[row], rows.readings[row], rows.pictures[row],
                remarks.value(m_list.rows[row].line).join(QStringLiteral("、"))});
        // setRow() has just filled all five columns, so item() is not null here or below. Column 4
        // is the remarks; it must move along if the columns change.
        m_rows->item(row, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A long remark is cut at the window's edge.
        m_rows->item(row, 4)->setToolTip(m_rows->item(row, 4)->text());
        m_rows->item(row, 4)->setForeground(kRemarkColour);
    }
    // The remarks take what is left: a long one (the paths of photos found
    // twice) must not push its heading out of sight.
    for (int column = 0; column + 1 < m_rows->columnCount(); ++column)
        m_rows->resizeColumnToContents(column);

    m_refusedHeading->setText(tr("次の%1行は、名簿に入りません。").arg(m_list.refused.size()));
    m_refused->clearContents();
    m_refused->setRowCount(int(m_list.refused.size()));
    for (int row = 0; row < m_list.refused.size(); ++row) {
        const ClassListNote& note = m_list.refused[row];
        setRow(m_refused, row, {tr("%1行目").arg(note.line), note.name, note.message});
    }
    m_refused->resizeColumnsToContents();
    // Set on every pass, both to show and to hide, so that the heading and table follow the
    // current list.
    m_refusedHeading->setVisible(!m_list.refused.isEmpty());
    m_refused->setVisible(!m_list.refused.isEmpty());
}

}  // namespace classlist
