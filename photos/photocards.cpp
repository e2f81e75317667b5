#include "photocards.h"

#include "app/fonts.h"
#include "assets/artwork.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace picker {

namespace {

// The largest font, up to `maxPx` pixels, in which `text` fits `band`; the
// fit is searched by halving, since each try lays the text out anew.
QFont fittingFont(const QString& text, const QRectF& band, int flags, int maxPx)
{
    constexpr int kMinPx = 8;
    QFont font = app::proportionalGothicFont(10);
    int fits = kMinPx;
    int low = kMinPx + 1;
    int high = std::max(kMinPx, maxPx);
    while (low <= high) {
        const int px = (low + high) / 2;
        font.setPixelSize(px);
        if (band.contains(QFontMetricsF(font).boundingRect(band, flags, text))) {
            fits = px;
            low = px + 1;
        } else {
            high = px - 1;
        }
    }
    font.setPixelSize(fits);
    return font;
}

bool isSpace(QChar c) { return c == u' ' || c == u'\u3000'; }

// A card of `fill` framed in `outline`, a `borderFraction` of its shorter
// side wide, for painting on.
QImage framedCard(QSize size, const QColor& fill, const QColor& outline, double borderFraction)
{
    QImage card(size, QImage::Format_RGB32);
    card.fill(fill);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = std::max(1.0, std::min(size.width(), size.height()) * borderFraction);
    painter.setPen(QPen(outline, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(border / 2, border / 2, size.width() - border, size.height() - border));
    return card;
}

// The name card with the name as large as fits `band`, in pixels of the card.
QImage nameCard(const QString& name, QSize size, const QRectF& band)
{
    // A light colour from the name itself: the same child, the same card.
    const int hue = int(qHash(name, 0) % 360);
    QImage card = framedCard(size, QColor::fromHsv(hue, 90, 245), QColor::fromHsv(hue, 160, 170), 1.0 / 30);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    // Family and given names on two lines when one is too narrow.
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QString text = cardText(name);
    painter.setFont(fittingFont(text, band, flags, int(size.height() * 0.4)));
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(band, flags, text);
    return card;
}

}  // namespace

QImage paintNameCard(const QString& name, QSize size)
{
    return nameCard(name, size,
                    QRectF(size.width() * 0.08, size.height() * 0.08, size.width() * 0.84, size.height() * 0.84));
}

QImage paintHelmetNameCard(const QString& name, QSize size)
{
    // The rectangle whose corners lie on the opening's rounded corners, less
    // a margin of 1% of the helmet, so that no stroke touches the helmet's rim.
    const double inset = kFaceOpeningRadius * (1 - 1 / std::sqrt(2.0)) + 0.01;
    const QRectF opening = kFaceOpening.adjusted(inset, inset, -inset, -inset);
    return nameCard(name, size,
                    QRectF(opening.x() * size.width(), opening.y() * size.height(), opening.width() * size.width(),
                           opening.height() * size.height()));
}

QImage paintPlaceholderCard(const QString& name, QSize size)
{
    QImage card = framedCard(size, QColor(246, 244, 236), QColor(150, 150, 150), 1.0 / 60);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(205, 205, 210));
    painter.drawEllipse(QPointF(w / 2, h * 0.2), h * 0.11, h * 0.11);
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(w * 0.27, h * 0.34, w * 0.46, h * 0.22), h * 0.1, h * 0.1);
    painter.drawPath(shoulders);

    if (!name.isEmpty()) {
        const QRectF band(w * 0.05, h * 0.58, w * 0.9, h * 0.38);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        const QString text = cardText(name);
        painter.setFont(fittingFont(text, band, flags, int(h * 0.3)));
        painter.setPen(QColor(40, 40, 40));
        painter.drawText(band, flags, text);
    }
    return card;
}

QString cardText(const QString& name)
{
    if (std::none_of(name.begin(), name.end(), isSpace))
        return name;
    QString text;
    text.reserve(name.size() * 2);
    for (qsizetype i = 0; i < name.size(); ++i) {
        text += name[i];
        const bool inWord = i + 1 < name.size() && !isSpace(name[i]) && !isSpace(name[i + 1]);
        if (inWord && !name[i].isHighSurrogate())
            text += QChar(0x2060);
    }
    return text;
}

// No outline or silhouette, so it is not taken for a missing photo. The name
// takes one fixed size instead of the largest that fits: laying it out at
// many sizes would cost milliseconds of a reel tick.
QImage paintLoadingCard(const QString& name, QSize size)
{
    QImage card(size, QImage::Format_RGB32);
    card.fill(QColor(214, 216, 222));
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    if (!name.isEmpty()) {
        const QRectF band(w * 0.05, h * 0.15, w * 0.9, h * 0.5);
        const int flags = Qt::AlignCenter | Qt::TextWrapAnywhere;
        QFont font = app::proportionalGothicFont(10);
        font.setPixelSize(std::max(8, int(h * 0.13)));
        painter.setFont(font);
        painter.setClipRect(band);
        painter.setPen(QColor(90, 92, 100));
        painter.drawText(band, flags, name);
    }
    painter.setClipping(false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 122, 132));
    const double dot = std::max(1.5, h * 0.025);  // radius
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPointF(w / 2 + i * dot * 4, h * 0.78), dot, dot);
    return card;
}

}  // namespace picker
