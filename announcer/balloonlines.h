#pragma once
// Where the balloon's text breaks into lines. Japanese has no spaces, and a
// break may fall between almost any two characters; but a class stumbles
// over one inside a name or a word ("高橋　ゆいさ／んに、きまりまし／た").
// The places a line may break are ICU's, by its strict rules for Japanese
// (never before 、 。 or a small kana). Of those, the ones right after a
// punctuation mark close a phrase of what the character says, and lines
// break there whenever the phrases fit. A phrase wider than a whole line
// breaks where the name in it ends, before its "さん"; in English, between
// two words (a name is written with U+3000, never a plain space, so it stays
// whole); only where even that does not fit, at another of ICU's places.

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace announcer {

struct BalloonLines {
    // The worst break the lines needed, best first.
    enum class Breaks { BetweenPhrases, AfterName, BetweenWords, InsidePhrase };

    QStringList lines;
    Breaks breaks = Breaks::BetweenPhrases;
};

// `text` in lines no wider than `widthPx` in `metrics`' font, except a piece
// between two of ICU's places that is wider on its own. A line feed in the
// text always ends a line.
BalloonLines balloonLines(const QString& text, const QFontMetrics& metrics, int widthPx);

}  // namespace announcer
