#pragma once

// Test helpers: Zinobra's window as a test starts and reads it, what the X server shows on its
// root window, and the real pointer and keyboard through XTest (xdotool).

#include "color_format.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWindow>

#include <memory>

class QMainWindow;
class QWidget;

// Builds Zinobra's window at pos (where the window system lets a program place its windows) and
// shows it with the keyboard focus; nullptr when it does not get the focus.
std::unique_ptr<QMainWindow> start_app(QPoint pos);

// The text of the window's label of that name; empty while the label does not exist.
QString label_text(const QWidget *app, const char *name);

// What a result row's RGB text reads for the colour: "RGB-Wert: (r, g, b)".
QString rgb_wert(Rgb color);

// Fills the root window with one colour.
void set_root_color(Rgb color);

// Shows the picture on the root window, its top-left corner at the screen's origin.
void set_root_image(const QImage &image);

// Runs xdotool with the arguments; returns whether it succeeded.
bool xdotool(const QStringList &arguments);

// Moves the pointer to pos, in the X server's coordinates, and presses f once.
bool press_f_at(QPoint pos);

// Where a window lies on the root window, in the X server's coordinates.
QRect x_window_rect(const QWindow *window);

// The root window's depth (16, 24 or 30 bits) and size.
int root_depth();
QSize root_size();
