#pragma once

// Test helpers on an X server: what it shows on its root window, and the real pointer and
// keyboard through XTest (xdotool).

#include "color_format.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>

class QWindow;

// Fills the root window with one colour.
void set_root_color(Rgb color);

// Shows the picture on the root window, its top-left corner at the screen's origin.
void set_root_image(const QImage &image);

// Runs xdotool with the arguments; returns whether it succeeded within limitMs (the wait limit
// unless given), and ends it when not.
bool xdotool(const QStringList &arguments, int limitMs = 0);

// The process's mapped windows that xdotool's search finds, all of its further options (such as
// --name, --sync) met as well; none when it finds none within the wait limit.
QStringList shown_windows(qint64 pid, const QStringList &more = {});

// Moves the pointer to pos, in the X server's coordinates, and presses f once.
bool press_f_at(QPoint pos);

// Where a window lies on the root window, in the X server's coordinates.
QRect x_window_rect(const QWindow *window);

// The root window's depth (16, 24 or 30 bits) and size.
int root_depth();
QSize root_size();
