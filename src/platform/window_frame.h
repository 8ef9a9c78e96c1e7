#pragma once

class QWidget;

// The frame that the platform draws around the top-level window.
namespace window_frame
{

// Gives a window whose size never changes a frame to match: no resize border, and no maximize
// button or other way into the maximized state that works. Call before the window is first
// shown. On X11 the window manager learns it from the fixed size and the Motif hints (which
// offer neither resizing nor maximizing); on Wayland, where Qt's own decorations maximize any
// window, the window is taken back out of that state.
void make_fixed(QWidget *window);

} // namespace window_frame
