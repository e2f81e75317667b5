#pragma once
// What decoding a picture file will hold in memory at its peak, told from its
// headers before any pixel is decoded, so that decodes can be admitted against
// a budget instead of discovering their size by running.

#include <QImageReader>
#include <QSize>
#include <QString>

namespace picker {

// Bytes that reading `file` through `reader` (opened on it, nothing read yet)
// at `requested` pixels will hold at once: the decoded picture at the size
// the decoder produces, what the decoder keeps beside it, and the picture at
// `requested` with one converted copy. `stored` is the reader's size().
qint64 decodeCostBytes(QImageReader& reader, const QString& file, QSize stored, QSize requested);

}  // namespace picker
