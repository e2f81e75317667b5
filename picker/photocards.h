#pragma once
// The two cards that stand in for a participant's photo: one while the photo
// is on its way, one for a photo that cannot be shown at all. Both carry the
// name, so a reel still visibly moves from person to person.

#include <QImage>
#include <QSize>
#include <QString>

namespace picker {

// A pale card with a head-and-shoulders outline and the name as large as
// fits: the photo is missing, broken or too large to decode.
QImage paintPlaceholderCard(const QString& name, QSize size);

// A flat grey card with the name and three dots under it: the photo is still
// being decoded. Cheap enough to paint on a reel tick.
QImage paintLoadingCard(const QString& name, QSize size);

}  // namespace picker
