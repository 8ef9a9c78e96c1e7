// Platforms without a reader of their own use Qt's portable route.
#include "screen.h"

#include "screen_qt.h"

namespace screen
{

std::optional<QPoint> pointer_position()
{
    return screen_qt::pointer_position();
}

std::optional<Rgb> pixel_at(QPoint pos)
{
    return screen_qt::pixel_at(pos);
}

} // namespace screen
