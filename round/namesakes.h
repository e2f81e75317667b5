#pragma once
// People of the same name: two 佐藤　優斗 in a class are told apart by their
// roster row wherever the game shows or names one of them.

#include <QList>
#include <QString>

#include <span>

namespace picker {

// The groups of indices into `names` whose names are equal and not empty,
// each in index order, the groups in the order of their first index.
QList<QList<int>> namesakes(std::span<const QString> names);

}  // namespace picker
