/*
 * Keeps the window's painted lines in a map keyed by y and paints them all again on every paint
 * event. setLine stores or replaces a line and schedules a repaint. paintEvent draws each stored
 * line at a fixed x, with the line's y as its top.
 */
#include "line_canvas.h"

#include <QPainter>

namespace updater {

constexpr int kLineX = 10;

LineCanvas::LineCanvas(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void LineCanvas::setLine(int y, const QString& text)
{
    // A second text at the same y replaces the first.
    lines_[y] = text;
    update();
}

QString LineCanvas::line(int y) const
{
    const auto it = lines_.find(y);
    return it == lines_.end() ? QString() : it->second;
}

void LineCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The opaque background makes each line cover whatever was painted under it.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(palette().base());
    painter.setPen(palette().text().color());
    const int ascent = painter.fontMetrics().ascent();
    // The stored y is the line's top, and adding the ascent turns it into the baseline that
    // drawText expects.
    for (const auto& [y, text] : lines_) painter.drawText(kLineX, y + ascent, text);
}

}  // namespace updater
