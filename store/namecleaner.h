#pragma once
// A name as the roster keeps it: no control or invisible format characters,
// full width throughout, no leading ideographic spaces, and at most twelve
// characters.

#include <QString>

namespace store {

// Characters are Unicode code points (a kana outside the BMP counts once,
// not as two UTF-16 units), counted after conversion.
constexpr int kMaxNameCharacters = 12;

// The full-width space, which parts a surname from a given name.
constexpr char16_t kIdeographicSpace = u'\u3000';

struct CleanedName {
    QString text;  // converted and trimmed, even when too long
    bool tooLong = false;
};

// `name` without control characters (general category Cc) and format
// characters (Cf): the first step of cleanName(), and all a name written by
// another program into the store gets, so that the designed game shows
// stored names as they are until their box is edited.
QString withoutInvisibles(const QString& name);

// Control characters (general category Cc) and format characters (Cf:
// zero-width space, joiners, byte-order mark, direction marks and overrides,
// soft hyphen) removed; then half-width to full width as the Japanese locale
// maps it (ASCII to U+FF01..U+FF5E, the space to U+3000, half-width katakana
// to full width with a following voicing mark joined: ｶﾞ to ガ); then leading
// U+3000 removed; then the length checked.
CleanedName cleanName(const QString& typed);

}  // namespace store
