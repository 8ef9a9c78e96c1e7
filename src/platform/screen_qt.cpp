#include "screen_qt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace screen_qt
{

std::optional<Rgb> pixel_under_pointer()
{
    const QPoint posXY = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(posXY);
    if (!screen) {
        return std::nullopt;
    }
    const QPoint onScreen = posXY - screen->geometry().topLeft();
    const QImage image = screen->grabWindow(0, onScreen.x(), onScreen.y(), 1, 1).toImage();
    if (image.isNull()) {
        return std::nullopt;
    }
    const QColor color = image.pixelColor(0, 0);
    return Rgb{color.red(), color.green(), color.blue()};
}

} // namespace screen_qt
