/*
 * Converts a typed name to full-width characters, drops the blanks in front and reports whether it
 * exceeds the length limit, through one ICU transliterator built on first use and shared by later
 * calls.
 */
#include "namecleaner.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QtGlobal>
#include <memory>

namespace roster {

namespace {

const icu::Transliterator& toFullWidth()
{
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString(u"Halfwidth-Fullwidth"), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !made)
            qFatal("ICU has no Halfwidth-Fullwidth transliterator (%s): the ICU data is incomplete",
                   u_errorName(status));
        return made;
    }();
    return *transliterator;
}

constexpr char16_t kIdeographicSpace = u'\u3000';

}  // namespace

CleanedName cleanName(const QString& typed)
{
    icu::UnicodeString text(reinterpret_cast<const char16_t*>(typed.utf16()),
                            static_cast<int32_t>(typed.size()));
    toFullWidth().transliterate(text);

    // Conversion must come first: it turns an ordinary space into U+3000, so this one comparison
    // catches both. Blanks after the name stay.
    int32_t leading = 0;
    while (leading < text.length() && text.charAt(leading) == kIdeographicSpace)
        ++leading;
    text.remove(0, leading);

    CleanedName result;
    result.text = QString::fromUtf16(text.getBuffer(), text.length());
    // Counts code points, so a kanji held as a surrogate pair counts once.
    result.tooLong = text.countChar32() > kMaxNameCharacters;
    return result;
}

}  // namespace roster
