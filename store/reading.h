#pragma once
// A name's reading (よみがな) as the roster keeps it: what the character
// says in place of its own guess at the written name.

#include <QString>
#include <optional>

namespace store {

constexpr int kMaxReadingCharacters = 24;  // Unicode code points, after conversion

// The message, titled "入力エラー", for a reading that is refused.
QString badReadingMessage();

// Hiragana or katakana (full or half width) with spaces and "ー", cleaned of
// invisible characters as names are: returned as hiragana, spaces as U+3000,
// none at either end. An empty or all-space
// reading is the empty string (the row has none). Nothing for anything else
// (Latin letters, kanji, digits, punctuation) or over 24 characters.
std::optional<QString> normaliseReading(const QString& typed);

}  // namespace store
