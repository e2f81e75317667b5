#include "balloonlines.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace announcer {

namespace {

using Breaks = BalloonLines::Breaks;

struct BreakPlace {
    qsizetype at;  // the next line begins here
    Breaks kind;
    bool mandatory;  // after a line feed
};

// ICU's places to break `text`, in order; the text's end is the last.
std::vector<BreakPlace> breakPlaces(const QString& text)
{
    std::vector<BreakPlace> places;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createLineInstance(icu::Locale("ja", nullptr, nullptr, "lb=strict"), status));
    if (U_SUCCESS(status)) {
        const icu::UnicodeString units(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
        breaks->setText(units);
        for (int32_t at = breaks->next(); at != icu::BreakIterator::DONE; at = breaks->next()) {
            const bool mandatory = breaks->getRuleStatus() >= UBRK_LINE_HARD;
            // English puts a space after its punctuation; Japanese none.
            qsizetype before = at - 1;
            while (before > 0 && text.at(before) == u' ')
                --before;
            Breaks kind = Breaks::InsidePhrase;
            if (mandatory || at == text.size() || QStringView(u"、。，．！？!?,").contains(text.at(before)))
                kind = Breaks::BetweenPhrases;
            else if (QStringView(text).sliced(at).startsWith(u"さん"))
                kind = Breaks::AfterName;
            else if (text.at(at - 1) == u' ')
                kind = Breaks::BetweenWords;
            places.push_back({at, kind, mandatory});
        }
    }
    // Without ICU's rules the text stays on one line.
    if (places.empty() || places.back().at != text.size())
        places.push_back({text.size(), Breaks::BetweenPhrases, false});
    return places;
}

}  // namespace

BalloonLines balloonLines(const QString& text, const QFontMetrics& metrics, int widthPx)
{
    BalloonLines result;
    if (text.isEmpty())
        return result;
    const std::vector<BreakPlace> places = breakPlaces(text);
    const auto lineText = [&text](qsizetype from, qsizetype to) {
        QString line = text.mid(from, to - from);
        while (!line.isEmpty() && (line.back() == u'\n' || line.back() == u'\r' || line.back() == u' '))
            line.chop(1);
        return line;
    };
    qsizetype start = 0;
    std::size_t next = 0;  // the first place after `start`
    while (start < text.size()) {
        // Of the places that fit, never past a line feed, the farthest of the
        // best kind; else the first place, however wide.
        std::array<std::optional<std::size_t>, std::size_t(Breaks::InsidePhrase) + 1> farthest;
        for (std::size_t place = next; place < places.size(); ++place) {
            if (metrics.horizontalAdvance(lineText(start, places[place].at)) > widthPx)
                break;
            farthest[std::size_t(places[place].kind)] = place;
            if (places[place].mandatory)
                break;
        }
        const auto best
            = std::find_if(farthest.begin(), farthest.end(), [](const auto& place) { return place.has_value(); });
        const std::size_t chosen = best != farthest.end() ? **best : next;
        result.breaks = std::max(result.breaks, best != farthest.end() ? places[chosen].kind : Breaks::InsidePhrase);
        result.lines << lineText(start, places[chosen].at);
        start = places[chosen].at;
        next = chosen + 1;
    }
    return result;
}

}  // namespace announcer
