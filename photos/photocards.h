#pragma once
// The cards that stand in for a participant's photo: one for a person who
// has none, one while the photo is on its way, one for a photo that cannot
// be shown at all. All carry the name, so a reel still visibly moves from
// person to person.

#include <QImage>
#include <QSize>
#include <QString>

namespace picker {

// The name as large as fits, on a colour of its own for each name, so that
// a class list without photos plays as well as one with them. Painted at
// the box's device pixels, it is as sharp as a photo at any display size.
QImage paintNameCard(const QString& name, QSize size);

// The same card for a box seen only through the helmet's face opening during
// the race: the name fitted to the opening, on several lines or smaller
// where it must be, so that the helmet cuts none of it.
QImage paintHelmetNameCard(const QString& name, QSize size);

// A pale card with a head-and-shoulders outline and the name as large as
// fits: the photo is missing, broken or too large to decode.
QImage paintPlaceholderCard(const QString& name, QSize size);

// The name as the cards lay it out: a name with spaces breaks into lines
// only at them, so that "Ｅｍｉｌｙ　Ｊｏｈｎｓｏｎ" never shows as
// "Ｅｍｉｌｙ　Ｊｏｈ" over "ｎｓｏｎ" (full-width letters, like kana and
// kanji, may otherwise break between any two). A word joiner (U+2060,
// drawn as nothing) goes between the characters of each word.
QString cardText(const QString& name);

// A flat grey card with the name and three dots under it: the photo is still
// being decoded. Cheap enough to paint on a reel tick.
QImage paintLoadingCard(const QString& name, QSize size);

}  // namespace picker
