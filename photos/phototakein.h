#pragma once
// Taking a photo in: a square cut out of a phone photo, turned upright by its
// camera orientation tag, is saved at a fixed size in the class folder's
// photos/ folder, so that the class folder holds its own photos and the
// reels never stretch a portrait. The square lives in the photo's upright
// pixel coordinates.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace photos {

// Side of a taken-in photo, in pixels.
constexpr int kTakenPhotoSide = 1024;

// Smallest square the user can make, in photo pixels (less for a smaller photo).
constexpr int kMinCropSide = 32;

// Where taken-in photos go, relative to the class folder.
extern const QString kPhotosFolderName;

// The photo as it is meant to be seen, its orientation tag applied; a null
// image when it cannot be read or is no raster photo (an SVG, a PDF or a
// TIFF, whatever its name). A photo too large for Qt to decode at once
// (a 50-megapixel camera's) comes scaled down, its proportions kept.
QImage readUprightPhoto(const QString& file);

// The largest square that fits in `photo`: the part the reels show of it
// (picker::shownPart), centred across and, of a tall photo, its upper part.
QRect defaultCrop(QSize photo);

// `crop` moved by `offset`, kept inside `photo`; its size does not change.
QRect moveCrop(const QRect& crop, QPoint offset, QSize photo);

// The corner of a square that the user drags to resize it; the opposite
// corner stays where it is.
enum class CropCorner { TopLeft, TopRight, BottomLeft, BottomRight };

// The square between the fixed corner opposite `dragged` and `to`, as large
// as the farther of the two distances, at least kMinCropSide and never
// beyond `photo`.
QRect resizeCrop(const QRect& crop, CropCorner dragged, QPoint to, QSize photo);

// Saves `crop` of `photo` as a kTakenPhotoSide square JPEG in
// `folder`/photos, under a new file name made from `name` (the person's
// name; numbered when taken, never replacing a file). Returns the path
// relative to `folder` ("photos/田中_花子.jpg"), or an empty string with a
// message in `error`.
QString saveTakenPhoto(const QImage& photo, const QRect& crop, const QString& folder, const QString& name,
                       QString* error);

}  // namespace photos
