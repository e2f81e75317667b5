/*
 * Collects equal names in one pass: the hash gives each name's place in the result, so groups keep
 * the order of first appearance.
 */
#include "namesakes.h"

#include <QHash>

namespace picker {

QList<QList<int>> namesakes(std::span<const QString> names)
{
    QHash<QString, int> groupOf;
    QList<QList<int>> groups;
    for (int i = 0; i < int(names.size()); ++i) {
        if (names[i].isEmpty())
            continue;
        const auto found = groupOf.constFind(names[i]);
        if (found == groupOf.constEnd()) {
            groupOf.insert(names[i], int(groups.size()));
            groups.append(QList<int>{i});
        } else {
            groups[*found].append(i);
        }
    }
    // Only now, since the hash's stored places would shift with an earlier removal.
    groups.removeIf([](const QList<int>& group) { return group.size() < 2; });
    return groups;
}

}  // namespace picker
