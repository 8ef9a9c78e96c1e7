// X11 reads the screen directly; Wayland lets only the desktop's own picker read it, and so does
// XWayland, whose root window does not hold the pixels of the desktop's native windows.
#include "screen.h"

#include "screen_portal.h"
#include "screen_x11.h"

void screen::read_pixel_under_pointer(QObject *context, const std::function<void(Rgb)> &show)
{
    if (!screen_x11::available() || screen_x11::is_xwayland()) {
        screen_portal::pick_color(context, show);
        return;
    }
    const std::optional<QPoint> posXY = screen_x11::pointer_position();
    if (!posXY) {
        return;
    }
    if (const std::optional<Rgb> color = screen_x11::pixel_at(*posXY)) {
        show(*color);
    }
}
