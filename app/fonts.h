#pragma once
// The windows are designed for the Japanese fonts "ＭＳ ゴシック" (fixed
// pitch) and "ＭＳ Ｐゴシック" (proportional). Linux has neither; the IPA
// fonts are metric-compatible stand-ins, so the designed names are mapped to
// them once at start.

#include <QFont>

namespace app {

// Call once after the application object exists.
void installFontAliases();

// At the design's 96 dots per inch, times `zoom` (the display size).
// "ＭＳ ゴシック"; in English "ＭＳ Ｐゴシック", whose Latin letters are proportional.
QFont gothicFont(double pointSize, double zoom = 1.0);
// "ＭＳ ゴシック" in every language: for figures in boxes sized to its
// fixed-width digits (the roster's row numbers).
QFont fixedGothicFont(double pointSize, double zoom = 1.0);
QFont proportionalGothicFont(double pointSize, double zoom = 1.0);  // "ＭＳ Ｐゴシック"

}  // namespace app
