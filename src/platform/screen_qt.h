#pragma once

#include "color_format.h"

#include <optional>

// The portable route through QCursor and QScreen, in Qt's logical coordinates: exact at a
// scale factor of 1.
namespace screen_qt
{

std::optional<Rgb> pixel_under_pointer();

} // namespace screen_qt
