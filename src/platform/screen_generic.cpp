// Platforms without a reader of their own use Qt's portable route.
#include "screen.h"

#include "screen_qt.h"

void screen::read_pixel_under_pointer(QObject * /*context*/, const std::function<void(Rgb)> &show)
{
    if (const auto color = screen_qt::pixel_under_pointer()) {
        show(*color);
    }
}
