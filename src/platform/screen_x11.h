#pragma once

#include "color_format.h"

#include <QPoint>

#include <optional>

// The pointer and one root-window pixel in the X server's own coordinates, so that the pick is
// exact whatever scale factor Qt applies and on every monitor. Only while Qt runs on X11.
namespace screen_x11
{

bool available();
// Whether the X server is XWayland, whose root window holds no pixels of native Wayland windows.
bool is_xwayland();
std::optional<QPoint> pointer_position();
std::optional<Rgb> pixel_at(QPoint pos);

} // namespace screen_x11
