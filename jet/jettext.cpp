/*
 * Decodes a Jet 4 text field in two passes: codeUnits() undoes the compression and joins bytes
 * into UTF-16 units, then decodeJet4Text() checks surrogate pairs and marks what is broken. A byte
 * left over at the end reaches the second pass only through `whole`.
 */
#include "jettext.h"

#include <string>

namespace jet {

namespace {

// The UTF-16 code units of `raw`, and whether every byte belonged to one.
std::u16string codeUnits(QByteArrayView raw, bool& whole)
{
    const auto byte = [&raw](qsizetype i) { return char16_t(static_cast<unsigned char>(raw[i])); };
    std::u16string units;
    whole = true;
    if (raw.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        bool oneByte = true;
        for (qsizetype i = 2; i < raw.size();) {
            // Tested only where a character would start: FF FE 41 00 42 30 gives U+0041, then a
            // switch, then U+3042.
            if (byte(i) == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                units += byte(i);
                ++i;
            } else if (i + 1 < raw.size()) {
                units += char16_t(byte(i) | byte(i + 1) << 8);
                i += 2;
            } else {
                whole = false;
                break;
            }
        }
        return units;
    }
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        units += char16_t(byte(i) | byte(i + 1) << 8);
    // The loop leaves out an odd last byte; empty input counts as whole.
    whole = raw.size() % 2 == 0;
    return units;
}

}  // namespace

DecodedText decodeJet4Text(QByteArrayView raw)
{
    bool whole = true;
    const std::u16string units = codeUnits(raw, whole);
    DecodedText decoded;
    // One extra for the mark of a lost last byte.
    decoded.text.reserve(qsizetype(units.size()) + 1);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < units.size() && QChar::isLowSurrogate(units[i + 1])) {
            decoded.text += QChar(unit);
            // Steps past the low half, which would otherwise be marked as unpaired next time
            // round.
            decoded.text += QChar(units[++i]);
        } else if (QChar::isSurrogate(unit)) {
            decoded.text += QChar::ReplacementCharacter;
            decoded.complete = false;
        } else {
            decoded.text += QChar(unit);
        }
    }
    if (!whole) {
        decoded.text += QChar::ReplacementCharacter;
        decoded.complete = false;
    }
    return decoded;
}

}  // namespace jet
