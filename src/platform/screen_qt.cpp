#include "screen_qt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace screen_qt
{

std::optional<QPoint> pointer_position()
{
    return QCursor::pos();
}

std::optional<Rgb> pixel_at(QPoint pos)
{
    QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen) {
        return std::nullopt;
    }
    const QImage image = screen->grabWindow(0, pos.x(), pos.y(), 1, 1).toImage();
    if (image.isNull()) {
        return std::nullopt;
    }
    const QColor color = image.pixelColor(0, 0);
    return Rgb{color.red(), color.green(), color.blue()};
}

} // namespace screen_qt
