#include "fonts.h"

namespace app {

namespace {
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

QFont designFont(const QString& family, double pointSize)
{
    QFont font(family);
    // The layout is made for 96 dots per inch, whatever the screen reports.
    font.setPixelSize(qRound(pointSize * 96.0 / 72.0));
    return font;
}
}  // namespace

void installFontAliases()
{
    QFont::insertSubstitution(kGothic, QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(kPGothic, QStringLiteral("IPAPGothic"));
}

QFont gothicFont(double pointSize) { return designFont(kGothic, pointSize); }
QFont proportionalGothicFont(double pointSize) { return designFont(kPGothic, pointSize); }

}  // namespace app
