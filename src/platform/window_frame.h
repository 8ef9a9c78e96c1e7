#pragma once

class QWidget;

// The frame that the platform draws around the top-level window.
namespace window_frame
{

// Gives a window whose size never changes a frame to match: no resize border and no maximize
// button. Call before the window is first shown. Where the fixed size alone tells the window
// manager as much (X11, Wayland), this changes nothing.
void make_fixed(QWidget *window);

} // namespace window_frame
