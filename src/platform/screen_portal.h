#pragma once

#include "color_format.h"

#include <QVariantMap>

#include <functional>
#include <optional>

class QObject;

// The desktop's own colour picker, asked through the XDG desktop portal, for desktops where no
// program may read the screen or the global pointer (Wayland, and X11 through XWayland).
namespace screen_portal
{

// Asks the portal to let the user click a pixel; calls show with its colour once the user has.
// Cancelled, refused or unanswered requests call nothing. One request at a time: while one is
// pending, a further call starts nothing. The pending one ends with the portal's answer, an
// error reply, or when the portal leaves the bus; never by a timeout, however long the user takes.
void pick_color(QObject *context, const std::function<void(Rgb)> &show);

// The colour in a PickColor response's results: exactly one entry, "color", a structure of
// three finite doubles; anything else gives none.
std::optional<Rgb> color_from_response(const QVariantMap &results);

// Three channels from 0 to 1, each clamped to that range and rounded to 0..255; none when one
// of them is not a finite number.
std::optional<Rgb> color_from_channels(double red, double green, double blue);

} // namespace screen_portal
