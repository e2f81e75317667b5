#pragma once
// What an import of a class list would make of the roster, shown before
// anything is written: the rows in the order they will stand, each with its
// number, name, reading and photo and any remark (a photo file that is not
// there), and the rows of the file that will not be written, by their line
// in the file and why. "この名簿にする" accepts the dialog, "やめる" rejects it.
// Its parts are named "summary", "rows", "refused" (only when a row is
// refused), "confirm" and "cancel".

#include "store/rosterstore.h"

#include <QDialog>

namespace classlist {

struct ClassList;

class ClassListPreview : public QDialog {
    Q_OBJECT
public:
    // `roster` is what `list`, read from `file`, makes of the roster; shown
    // at the display size `zoom`.
    ClassListPreview(const QString& file, const ClassList& list, const store::RosterRows& roster,
                     QWidget* parent = nullptr, double zoom = 1.0);
};

}  // namespace classlist
