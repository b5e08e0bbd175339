/*
 * Draws the 48 by 48 icon by hand on a transparent pixmap: four pins above and below a blue
 * rounded body, with a white downward arrow inside it.
 */
#include "updater_icon.h"

#include <QPainter>
#include <QPixmap>

namespace updater {

QIcon UpdaterIcon()
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    for (int pin = 0; pin < 4; ++pin) {
        // Pins sit at x 14, 20, 26 and 32, inside the body's span from 10 to 38.
        const int at = 14 + pin * 6;
        painter.drawLine(at, 8, at, 14);
        painter.drawLine(at, 34, at, 40);
    }
    painter.setBrush(QColor(30, 90, 160));
    painter.drawRoundedRect(10, 14, 28, 20, 3, 3);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(24, 18, 24, 29);
    painter.drawLine(19, 24, 24, 29);
    painter.drawLine(29, 24, 24, 29);
    return QIcon(picture);
}

}  // namespace updater
