#include "window_frame.h"

// Elsewhere the window system takes the frame from the window's fixed size.
void window_frame::make_fixed(QWidget * /*window*/) {}
