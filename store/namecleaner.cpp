#include "namecleaner.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QtGlobal>
#include <memory>

namespace store {

namespace {

const icu::Transliterator& toFullWidth()
{
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance(icu::UnicodeString(u"Halfwidth-Fullwidth"), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !made)
            qFatal("ICU has no Halfwidth-Fullwidth transliterator (%s): the ICU data is incomplete",
                   u_errorName(status));
        return made;
    }();
    return *transliterator;
}

// Control characters (TAB, line breaks, ESC, DEL, C1) and invisible format
// characters (zero-width spaces and joiners, the byte-order mark, direction
// marks, embeddings, overrides and isolates, the soft hyphen): pasted into a
// name they take room in the count, and a direction override turns the
// winner's label backwards.
bool isInvisible(UChar32 c)
{
    const int8_t category = u_charType(c);
    return category == U_CONTROL_CHAR || category == U_FORMAT_CHAR;
}

icu::UnicodeString withoutInvisible(const icu::UnicodeString& text)
{
    icu::UnicodeString kept;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (!isInvisible(c))
            kept.append(c);
    }
    return kept;
}

icu::UnicodeString unicodeOf(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString qStringOf(const icu::UnicodeString& text) { return QString::fromUtf16(text.getBuffer(), text.length()); }

}  // namespace

QString withoutInvisibles(const QString& name) { return qStringOf(withoutInvisible(unicodeOf(name))); }

CleanedName cleanName(const QString& typed)
{
    icu::UnicodeString text = withoutInvisible(unicodeOf(typed));
    toFullWidth().transliterate(text);

    int32_t leading = 0;
    while (leading < text.length() && text.charAt(leading) == kIdeographicSpace)
        ++leading;
    text.remove(0, leading);

    CleanedName result;
    result.text = qStringOf(text);
    result.tooLong = text.countChar32() > kMaxNameCharacters;
    return result;
}

}  // namespace store
