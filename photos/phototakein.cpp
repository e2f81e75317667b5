#include "phototakein.h"

#include "app/wholefile.h"
#include "photos/photodecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace photos {

const QString kPhotosFolderName = QStringLiteral("photos");

namespace {

constexpr int kJpegQuality = 90;         // 0..100
constexpr int kMaxStemLength = 40;       // UTF-16 units; names are 12 characters
constexpr int kMaxNumberedNames = 9999;  // "田中-2.jpg" .. "田中-9999.jpg"
constexpr qint64 kDecodeBytesPerPixel = 8;
constexpr int kFallbackAllocationLimitMiB = 256;  // Qt's own default

// A file name from a person's name: letters and digits of any script kept,
// everything else (spaces, punctuation, path separators) one "_". Names are
// typed in full width ("ｔａｒｏ"); the file is named in the plain forms
// ("taro"), which every file system and USB stick takes.
QString fileStem(const QString& typedName)
{
    const QString name = typedName.normalized(QString::NormalizationForm_KC);
    QString stem;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t code = name[i].unicode();
        qsizetype units = 1;
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(name[i], name[i + 1]);
            units = 2;
        }
        if (QChar::isLetterOrNumber(code)) {
            if (stem.size() + units > kMaxStemLength)
                break;
            stem += name.mid(i, units);
        } else if (!stem.isEmpty() && !stem.endsWith(QLatin1Char('_'))) {
            stem += QLatin1Char('_');
        }
        i += units - 1;
    }
    while (stem.endsWith(QLatin1Char('_')))
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("photo") : stem;
}

QImage squareImage(const QImage& photo, const QRect& crop)
{
    const QImage scaled
        = photo.copy(crop).scaled(kTakenPhotoSide, kTakenPhotoSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: a transparent picture is shown on white.
    QImage opaque(scaled.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, scaled);
    return opaque;
}

}  // namespace

QImage readUprightPhoto(const QString& file)
{
    const QByteArray format = picker::PhotoDecoder::photoFormat(file);
    if (format.isEmpty())
        return {};
    QImageReader reader(file, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    // Qt refuses a picture above its allocation limit; a decoder needs about
    // twice the 4 bytes a pixel of the picture it makes. A larger photo is
    // decoded scaled down to fit (a JPEG while it is decoded), still far
    // above the taken-in square's side.
    const qint64 limitBytes
        = qint64(QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit() : kFallbackAllocationLimitMiB)
        << 20;
    const qint64 maxPixels = limitBytes / kDecodeBytesPerPixel;
    const QSize stored = reader.size();
    const qint64 pixels = qint64(stored.width()) * stored.height();
    if (stored.isValid() && pixels > maxPixels) {
        const double factor = std::sqrt(double(maxPixels) / double(pixels));
        reader.setScaledSize(
            QSize(std::max(1, int(stored.width() * factor)), std::max(1, int(stored.height() * factor))));
    }
    return reader.read();
}

QRect defaultCrop(QSize photo)
{
    const int side = std::min(photo.width(), photo.height());
    if (side <= 0)
        return {};
    return picker::shownPart(photo, QSize(side, side));
}

QRect moveCrop(const QRect& crop, QPoint offset, QSize photo)
{
    const int x = std::clamp(crop.x() + offset.x(), 0, std::max(0, photo.width() - crop.width()));
    const int y = std::clamp(crop.y() + offset.y(), 0, std::max(0, photo.height() - crop.height()));
    return QRect(x, y, crop.width(), crop.height());
}

QRect resizeCrop(const QRect& crop, CropCorner dragged, QPoint to, QSize photo)
{
    // Edges are exclusive: a square at x with side s covers x .. x + s - 1.
    const int left = crop.x(), top = crop.y();
    const int right = crop.x() + crop.width(), bottom = crop.y() + crop.height();
    const bool growsLeft = dragged == CropCorner::TopLeft || dragged == CropCorner::BottomLeft;
    const bool growsUp = dragged == CropCorner::TopLeft || dragged == CropCorner::TopRight;
    const int fixedX = growsLeft ? right : left;
    const int fixedY = growsUp ? bottom : top;

    const int wanted
        = std::max(growsLeft ? fixedX - to.x() : to.x() - fixedX, growsUp ? fixedY - to.y() : to.y() - fixedY);
    const int room = std::min(growsLeft ? fixedX : photo.width() - fixedX, growsUp ? fixedY : photo.height() - fixedY);
    const int side = std::clamp(wanted, std::min(kMinCropSide, room), room);
    return QRect(growsLeft ? fixedX - side : fixedX, growsUp ? fixedY - side : fixedY, side, side);
}

QString saveTakenPhoto(const QImage& photo, const QRect& crop, const QString& folder, const QString& name,
                       QString* error)
{
    if (photo.isNull() || crop.isEmpty() || !photo.rect().contains(crop)) {
        *error = QCoreApplication::translate("photos", "写真の切り抜く範囲が正しくありません。");
        return {};
    }
    const QDir dir(folder);
    if (!dir.mkpath(kPhotosFolderName)) {
        *error
            = QCoreApplication::translate("photos", "フォルダーを作れません: %1").arg(dir.filePath(kPhotosFolderName));
        return {};
    }
    // Encoded whole first: the file takes its name only once all of it is on the disk.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(squareImage(photo, crop))) {
        *error = QCoreApplication::translate("photos", "写真を保存できません: %1（%2）")
                     .arg(dir.filePath(kPhotosFolderName), writer.errorString());
        return {};
    }
    const QString stem = fileStem(name);
    for (int number = 1; number <= kMaxNumberedNames; ++number) {
        const QString fileName
            = number == 1 ? stem + QStringLiteral(".jpg") : QStringLiteral("%1-%2.jpg").arg(stem).arg(number);
        const QString relative = kPhotosFolderName + QLatin1Char('/') + fileName;
        const QString path = dir.filePath(relative);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        // Kept: a file that appeared since the check above is never replaced.
        QString cause;
        bool nameTaken = false;
        if (app::writeWholeFile(path, jpeg, app::ExistingFile::Keep, &cause, &nameTaken))
            return relative;
        if (nameTaken)
            continue;
        *error = QCoreApplication::translate("photos", "写真を保存できません: %1（%2）").arg(path, cause);
        return {};
    }
    *error = QCoreApplication::translate("photos", "写真の名前が使い切られています: %1")
                 .arg(dir.filePath(kPhotosFolderName));
    return {};
}

}  // namespace photos
