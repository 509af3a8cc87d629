/*
 * Paints the module's icons with QPainter on transparent pixmaps, the enum value choosing both the
 * size and the drawing.
 */
#include "SecurityImages.h"

#include <QPainter>
#include <QPainterPath>

namespace security {

QPixmap SecurityPixmap(SecurityImage image)
{
    const int size = image == ImgModule ? 32 : 16;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawings use a 16-unit grid: s is 2 for the 32-pixel module image and 1 for the others,
    // which therefore skip the scaling.
    const qreal s = size / 16.0;
    switch (image) {
    case ImgConnected:
    case ImgDisconnected: {
        // A database drum, green when connected, red when not.
        const QColor c = image == ImgConnected ? QColor(0x2e, 0x9d, 0x3a) : QColor(0xc6, 0x28, 0x28);
        p.setPen(QPen(c.darker(140), 1));
        p.setBrush(c);
        p.drawRect(QRectF(3, 4, 10, 9));
        // The ellipses go over the rectangle and are centred on its top and bottom edges, y = 4
        // and y = 13, which rounds the drum's ends.
        p.drawEllipse(QRectF(3, 2, 10, 4));
        p.drawEllipse(QRectF(3, 11, 10, 4));
        break;
    }
    case ImgUser: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x37, 0x5a, 0x9e));
        p.drawEllipse(QRectF(5, 1, 6, 6));
        QPainterPath body;
        body.addRoundedRect(QRectF(2, 8, 12, 8), 4, 4);
        p.drawPath(body);
        break;
    }
    case ImgModule: {
        // A padlock.
        p.scale(s, s);
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.6));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, so this is the upper half circle. It ends at y =
        // 5.5, where the two lines continue down behind the lock's body.
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd4, 0xa0, 0x17));
        p.drawRoundedRect(QRectF(3, 7, 10, 8), 1.5, 1.5);
        p.setBrush(QColor(0x55, 0x44, 0x00));
        p.drawEllipse(QRectF(7, 9.5, 2, 2));
        break;
    }
    }
    return pm;
}

} // namespace security
