// Platforms without a reader of their own use Qt's portable route, in Qt's logical
// coordinates: exact at a scale factor of 1.
#include "screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

void screen::read_pixel_under_pointer(QObject * /*context*/, const std::function<void(Rgb)> &show)
{
    const QPoint posXY = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(posXY);
    if (!screen) {
        return;
    }
    const QPoint onScreen = posXY - screen->geometry().topLeft();
    const QImage image = screen->grabWindow(0, onScreen.x(), onScreen.y(), 1, 1).toImage();
    if (image.isNull()) {
        return;
    }
    const QColor color = image.pixelColor(0, 0);
    show(Rgb{color.red(), color.green(), color.blue()});
}
