#pragma once

#include "color_format.h"

#include <QPoint>

#include <optional>

// The screen and the pointer, in the platform's own physical screen coordinates.
// Each call reads anew; nullopt when the platform cannot tell.
namespace screen
{

std::optional<QPoint> pointer_position();

// Reads the one pixel at pos, never more of the screen.
std::optional<Rgb> pixel_at(QPoint pos);

} // namespace screen
