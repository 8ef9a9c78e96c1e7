#pragma once

#include "color_format.h"

#include <QVariantMap>

#include <functional>
#include <optional>

class QObject;

// The desktop's own colour picker, asked through the XDG desktop portal, for desktops where no
// program may read the screen or the global pointer (Wayland).
namespace screen_portal
{

// Asks the portal to let the user click a pixel; calls show with its colour once the user has.
// Cancelled, refused or unanswered requests call nothing.
void pick_color(QObject *context, const std::function<void(Rgb)> &show);

// The colour in a PickColor response: three doubles from 0 to 1, rounded to 0..255.
std::optional<Rgb> color_from_response(const QVariantMap &results);

} // namespace screen_portal
