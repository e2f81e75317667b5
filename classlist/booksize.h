#pragma once
// The class book's size and font, at the display size 100 %: the book and
// the preview of an import, shown over it, take the same.

namespace classlist {

constexpr int kBookWidthTwips = 11400;
constexpr int kBookHeightTwips = 8700;
constexpr double kBookFontPt = 10.5;  // points

}  // namespace classlist
