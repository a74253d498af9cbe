/*
 * Paints the program's mark with QPainter and builds two sets of icons from it: the application
 * icon at several sizes, and four tray frames in which a lens circles the mark. Everything is
 * drawn once, when the singleton is first requested. Because pixmaps need a Qt GUI application to
 * exist, that first request must come after the application object has been created.
 */
#include "app/TdmMain.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <cmath>

namespace {

// Two overlapping sheets: the program's mark.
void drawSheets(QPainter &p, const QRectF &box)
{
    // All geometry is given as fractions of the width, so one drawing serves every icon size. Pen
    // widths are held to at least one pixel for the small sizes.
    const qreal w = box.width();
    const qreal sheetW = w * 0.50;
    const qreal sheetH = w * 0.64;
    const QColor back(0x2f, 0x6f, 0xb8);
    const QColor front(0x4c, 0x9a, 0xe8);
    p.setPen(QPen(QColor(0x1d, 0x3f, 0x6a), qMax<qreal>(1.0, w / 32)));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(box.left() + w * 0.10, box.top() + w * 0.08, sheetW, sheetH), w / 16, w / 16);
    p.setBrush(front);
    p.drawRoundedRect(QRectF(box.left() + w * 0.36, box.top() + w * 0.26, sheetW, sheetH), w / 16, w / 16);
    p.setPen(QPen(QColor(255, 255, 255, 210), qMax<qreal>(1.0, w / 24)));
    for (int i = 0; i < 3; ++i) {
        const qreal y = box.top() + w * (0.42 + 0.12 * i);
        p.drawLine(QPointF(box.left() + w * 0.44, y), QPointF(box.left() + w * 0.78, y));
    }
}

QPixmap frame(int size, int step)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawSheets(p, QRectF(0, 0, size, size));
    // A step of -1 draws the mark without the lens. Steps 0 to 3 put the lens at 0°, 90°, 180° and
    // 270°.
    if (step >= 0) {
        // A lens that circles the sheets while a search runs.
        const double angle = step * M_PI / 2.0;
        // For example, size 32 at step 1 gives an angle of π/2, a centre of (16.64, 22.4) and a
        // radius of 5.44.
        const QPointF c(size * (0.52 + 0.18 * std::cos(angle)), size * (0.52 + 0.18 * std::sin(angle)));
        const qreal r = size * 0.17;
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), size / 12.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.6, r * 1.6));
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(c, r, r);
    }
    return pm;
}

} // namespace

TdmMain &TdmMain::instance()
{
    // A function-local static is built on the first call, so all the painting happens then.
    static TdmMain dm;
    return dm;
}

TdmMain::TdmMain()
{
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        applicationIcon.addPixmap(frame(size, -1));
    for (int step = 0; step < 4; ++step) {
        QIcon icon;
        for (int size : {16, 22, 24, 32})
            icon.addPixmap(frame(size, step));
        trayImages << icon;
    }
}

QIcon TdmMain::themeIcon(const QString &name, int fallbackPixmap)
{
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    // The integer is cast directly to a QStyle standard pixmap, so the caller must pass a value of
    // that enum.
    return QApplication::style()->standardIcon(QStyle::StandardPixmap(fallbackPixmap));
}
