#pragma once

#include "color_format.h"

#include <QPoint>

#include <optional>

// The portable route through QCursor and QScreen, in Qt's logical coordinates:
// exact at a scale factor of 1.
namespace screen_qt
{

std::optional<QPoint> pointer_position();
std::optional<Rgb> pixel_at(QPoint pos);

} // namespace screen_qt
