#include "window_frame.h"

// The window system takes the frame from the window's fixed size.
void window_frame::make_fixed(QWidget * /*window*/) {}
