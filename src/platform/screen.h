#pragma once

#include "color_format.h"

#include <functional>

class QObject;

// The one pixel under the hot spot of the pointer, read in the platform's own physical
// screen coordinates, never a grab of more of the screen.
namespace screen
{

// Hands the colour of the pixel under the pointer to show. Where the program may read the
// screen itself, that happens before the call returns; where the desktop lets the user click
// the pixel instead (Wayland, XWayland), it happens once the user has, while context lives, and
// a call while the desktop's picker is still open starts nothing. A read that fails or is
// cancelled calls nothing.
void read_pixel_under_pointer(QObject *context, const std::function<void(Rgb)> &show);

} // namespace screen
