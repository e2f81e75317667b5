#include "classlistpreview.h"

#include "app/fonts.h"
#include "app/twips.h"
#include "classlist/booksize.h"
#include "classlist/classlist.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace classlist {

using store::kRosterRows;
using store::RosterRows;

namespace {

const QColor kRemarkColour(192, 0, 0);

QTableWidget* makeTable(const QStringList& headings, const QString& objectName, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void setRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(cells[column]));
}

}  // namespace

ClassListPreview::ClassListPreview(const QString& file, const ClassList& list, const RosterRows& roster,
                                   QWidget* parent, double zoom)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("classListPreview"));
    setWindowTitle(tr("名簿の読み込み"));
    setModal(true);
    setFont(app::gothicFont(kBookFontPt, zoom));
    resize(app::Scale(zoom).size(kBookWidthTwips, kBookHeightTwips));

    auto* summary = new QLabel(
        tr("「%1」の%2人を、この順に名簿の1番から入れます。\n"
           "今の名簿（名前・写真・よみがな）は、バックアップを残してすべて置き換わります。")
            .arg(QFileInfo(file).fileName())
            .arg(list.rows.size()),
        this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);

    // Remarks are given by the file's line; a row may have several.
    QMap<int, QStringList> remarks;
    for (const ClassListNote& warning : list.warnings)
        remarks[warning.line] << warning.message;
    auto* rows = makeTable({tr("番号"), tr("名前"), tr("よみがな"),
                            tr("写真"), tr("注意")},
                           QStringLiteral("rows"), this);
    rows->setRowCount(int(list.rows.size()));
    for (int row = 0; row < list.rows.size() && row < kRosterRows; ++row) {
        setRow(rows, row,
               {QString::number(row + 1), roster.names[row], roster.readings[row],
                roster.pictures[row],
                remarks.value(list.rows[row].line).join(tr("、"))});
        rows->item(row, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A long remark is cut at the window's edge.
        rows->item(row, 4)->setToolTip(rows->item(row, 4)->text());
        rows->item(row, 4)->setForeground(kRemarkColour);
    }
    rows->resizeColumnsToContents();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(rows, 3);

    if (!list.refused.isEmpty()) {
        auto* heading = new QLabel(
            tr("次の%1行は、名簿に入りません。").arg(list.refused.size()), this);
        heading->setObjectName(QStringLiteral("refusedHeading"));
        QPalette palette = heading->palette();
        palette.setColor(QPalette::WindowText, kRemarkColour);
        heading->setPalette(palette);
        auto* refused = makeTable({tr("ファイルの行"), tr("名前"), tr("理由")},
                                  QStringLiteral("refused"), this);
        refused->setRowCount(int(list.refused.size()));
        for (int row = 0; row < list.refused.size(); ++row) {
            const ClassListNote& note = list.refused[row];
            setRow(refused, row, {tr("%1行目").arg(note.line), note.name, note.message});
        }
        refused->resizeColumnsToContents();
        layout->addWidget(heading);
        layout->addWidget(refused, 1);
    }

    auto* confirm = new QPushButton(tr("この名簿にする"), this);
    confirm->setObjectName(QStringLiteral("confirm"));
    auto* cancel = new QPushButton(tr("やめる"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Enter alone must not throw the roster away.
    confirm->setAutoDefault(false);
    cancel->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

}  // namespace classlist
