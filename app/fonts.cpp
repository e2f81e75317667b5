#include "fonts.h"

#include "app/language.h"
#include "app/twips.h"

namespace app {

namespace {
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

QFont designFont(const QString& family, double pointSize, double zoom)
{
    QFont font(family);
    // The layout is made for 96 dots per inch, whatever the screen reports.
    font.setPixelSize(Scale(zoom).fontPixels(pointSize));
    return font;
}
}  // namespace

void installFontAliases()
{
    QFont::insertSubstitution(kGothic, QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(kPGothic, QStringLiteral("IPAPGothic"));
}

// The fixed-pitch stand-in writes Latin letters as a typewriter does, which
// reads oddly in English words: there the proportional one writes them.
QFont gothicFont(double pointSize, double zoom)
{
    return designFont(interfaceLanguage() == Language::English ? kPGothic : kGothic, pointSize, zoom);
}

QFont fixedGothicFont(double pointSize, double zoom) { return designFont(kGothic, pointSize, zoom); }

QFont proportionalGothicFont(double pointSize, double zoom) { return designFont(kPGothic, pointSize, zoom); }

}  // namespace app
