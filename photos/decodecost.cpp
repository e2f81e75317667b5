#include "decodecost.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <utility>
#include <vector>

namespace picker {

namespace {

// Buffers, tables and file reads of one decoder, whatever the picture.
constexpr qint64 kDecoderOverheadBytes = qint64(1) << 20;
// Rows a decoder that scales while decoding keeps in flight (JPEG: up to two
// 8-row blocks of each component; PNG: the current and previous row), per
// column of the stored picture, counted generously.
constexpr qint64 kRowBytesPerColumn = 64;
constexpr int kMaxJpegScaleDenominator = 8;        // libjpeg's smallest scale is 1/8
constexpr qint64 kCoefficientBlockBytes = 64 * 2;  // an 8 x 8 block of 16-bit coefficients

// Bytes of `pixels` decoded in `format` (unknown until read for GIF: 32-bit),
// then copied as smooth scaling needs them: it works on premultiplied 32-bit
// or 64-bit pixels only. A copy to another depth also holds about the decoded
// picture's size again while it runs (measured on Qt 6.4's PNG reader).
qint64 pictureBytes(QImage::Format format, qint64 pixels)
{
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 decoded = (pixels * bits + 7) / 8;
    int copyBits = 32;
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied: return decoded;
    case QImage::Format_RGBA64:
    case QImage::Format_Grayscale16: copyBits = 64; break;
    default: break;
    }
    return decoded + pixels * copyBits / 8 + (copyBits != bits ? decoded : 0);
}

// Bytes of the coefficients libjpeg keeps for the whole picture, or 0 when it
// decodes block row by block row. It keeps them for a progressive frame, and
// for a first scan that leaves out a component, whatever the scale asked
// for; `stored` pixels in the frame's own sampling.
qint64 jpegWholeCoefficientBytes(const QString& file, QSize stored)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    auto byte = [&in]() -> int {
        char c;
        return in.getChar(&c) ? quint8(c) : -1;
    };
    auto word = [&byte]() -> int {
        const int high = byte();
        const int low = byte();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    };
    if (byte() != 0xff || byte() != 0xd8)  // SOI
        return 0;

    bool progressive = false;
    int components = 0;
    qint64 wholeBytes = 0;
    for (;;) {
        int marker = byte();
        while (marker >= 0 && marker != 0xff)
            marker = byte();
        while (marker == 0xff)  // fill bytes
            marker = byte();
        if (marker < 0 || marker == 0xd9)  // end of file or EOI before any scan
            return 0;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8))  // no length
            continue;
        const int length = word();
        if (length < 2)
            return 0;
        const qint64 next = in.pos() + length - 2;
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8
            && marker != 0xcc;  // SOFn; C4, C8, CC are tables and a reserved code
        if (frame) {
            progressive = (marker & 0x03) == 0x02;  // SOF2, SOF6, SOF10, SOF14
            byte();                                 // sample precision
            word();                                 // height and width: the reader's are used
            word();
            components = byte();
            if (components <= 0)
                return 0;
            std::vector<std::pair<int, int>> sampling;  // horizontal, vertical
            int maxH = 1;
            int maxV = 1;
            for (int i = 0; i < components; ++i) {
                byte();  // component id
                const int factors = byte();
                byte();  // quantisation table
                const int h = std::max(1, factors >> 4);
                const int v = std::max(1, factors & 0x0f);
                sampling.emplace_back(h, v);
                maxH = std::max(maxH, h);
                maxV = std::max(maxV, v);
            }
            wholeBytes = 0;
            for (const auto& [h, v] : sampling) {
                // Blocks of this component, padded to whole units of its sampling.
                auto blocks = [](qint64 pixels, int factor, int maxFactor) {
                    const qint64 samples = (pixels * factor + maxFactor - 1) / maxFactor;
                    const qint64 count = (samples + 7) / 8;
                    return (count + factor - 1) / factor * factor;
                };
                wholeBytes
                    += blocks(stored.width(), h, maxH) * blocks(stored.height(), v, maxV) * kCoefficientBlockBytes;
            }
        } else if (marker == 0xda) {  // SOS
            const int inScan = byte();
            return progressive || (inScan > 0 && inScan < components) ? wholeBytes : 0;
        }
        if (!in.seek(next))
            return 0;
    }
}

// Byte 28 of a PNG file: the interlace method in its IHDR chunk.
bool pngInterlaced(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = in.read(29);
    return head.size() == 29 && head[28] != 0;
}

}  // namespace

qint64 decodeCostBytes(QImageReader& reader, const QString& file, QSize stored, QSize requested)
{
    const qint64 width = stored.width();
    const qint64 height = stored.height();
    const qint64 shownBytes = 2 * qint64(requested.width()) * requested.height() * 4;
    const QImage::Format format = reader.imageFormat();
    const QByteArray type = reader.format();

    if (type == "jpeg") {
        // Qt lets libjpeg shrink by the largest power of two that still
        // covers the size asked for, then scales the rest of the way.
        qint64 denominator = 1;
        while (denominator < kMaxJpegScaleDenominator && width / (denominator * 2) >= requested.width()
               && height / (denominator * 2) >= requested.height())
            denominator *= 2;
        const qint64 decoded = ((width + denominator - 1) / denominator) * ((height + denominator - 1) / denominator);
        return kDecoderOverheadBytes + width * kRowBytesPerColumn + pictureBytes(format, decoded)
            + jpegWholeCoefficientBytes(file, stored) + shownBytes;
    }
    // Qt scales an 8-bit RGB(A) PNG row by row as it decodes; any other PNG
    // (palette, grey, 16-bit, interlaced) is decoded at full size first.
    if (type == "png" && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) && !pngInterlaced(file))
        return kDecoderOverheadBytes + width * kRowBytesPerColumn + shownBytes;
    return kDecoderOverheadBytes + pictureBytes(format, width * height) + shownBytes;
}

}  // namespace picker
