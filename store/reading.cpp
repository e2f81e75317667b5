#include "reading.h"

#include "namecleaner.h"

#include <QCoreApplication>

namespace store {

QString badReadingMessage()
{
    return QCoreApplication::translate("store", "よみがなは、ひらがなかカタカナ24文字以内で入力してください");
}

namespace {

constexpr char32_t kLongVowelMark = 0x30FC;  // ー, the same in both scripts

// Katakana letters and iteration marks lie 0x60 above their hiragana.
char32_t toHiragana(char32_t c)
{
    if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE)
        return c - 0x60;
    return c;
}

bool isReadingCharacter(char32_t c)
{
    return (c >= 0x3041 && c <= 0x3096)  // hiragana letters, small ones included
        || c == 0x309D || c == 0x309E    // ゝ ゞ
        || c == kLongVowelMark || c == kIdeographicSpace;
}

}  // namespace

std::optional<QString> normaliseReading(const QString& typed)
{
    // Cleaned as names are: invisible characters out, half-width kana and
    // spaces to full width.
    const QList<uint> typedCodePoints = cleanName(typed).text.toUcs4();
    std::u32string text;
    for (const uint c : typedCodePoints) {
        const char32_t hiragana = toHiragana(c);
        if (!isReadingCharacter(hiragana))
            return std::nullopt;
        text.push_back(hiragana);
    }
    while (!text.empty() && text.back() == kIdeographicSpace)
        text.pop_back();
    if (text.size() > std::size_t(kMaxReadingCharacters))
        return std::nullopt;
    return QString::fromStdU32String(text);
}

}  // namespace store
