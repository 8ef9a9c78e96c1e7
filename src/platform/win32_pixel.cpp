#include "win32_pixel.h"

#include <windows.h>

bool win32_pointer_position(Win32Point *pos)
{
    POINT point;
    if (!GetCursorPos(&point)) {
        return false;
    }
    pos->x = point.x;
    pos->y = point.y;
    return true;
}

bool win32_pixel_at(Win32Point pos, Win32Rgb *color)
{
    // The screen's device context covers the whole virtual screen, every monitor included.
    HDC screen = GetDC(nullptr);
    if (!screen) {
        return false;
    }
    const COLORREF pixel = GetPixel(screen, static_cast<int>(pos.x), static_cast<int>(pos.y));
    ReleaseDC(nullptr, screen);
    if (pixel == CLR_INVALID) {
        return false;
    }
    color->red = GetRValue(pixel);
    color->green = GetGValue(pixel);
    color->blue = GetBValue(pixel);
    return true;
}
