#include "screen.h"

#include "win32_pixel.h"

void screen::read_pixel_under_pointer(QObject * /*context*/, const std::function<void(Rgb)> &show)
{
    Win32Point posXY;
    Win32Rgb color;
    if (win32_pointer_position(&posXY) && win32_pixel_at(posXY, &color)) {
        show(Rgb{color.red, color.green, color.blue});
    }
}
