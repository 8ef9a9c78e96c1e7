#pragma once

// The pointer and one screen pixel on Windows, in physical pixels of the virtual screen (the
// process is per-monitor DPI aware, as Qt makes it). Plain Win32, no Qt, so it can be built and
// tested on its own.

struct Win32Point {
    long x;
    long y;
};

struct Win32Rgb {
    int red;
    int green;
    int blue;
};

// Returns false when Windows cannot tell where the pointer is (a secure desktop, say).
bool win32_pointer_position(Win32Point *pos);

// Returns false when the pixel cannot be read.
bool win32_pixel_at(Win32Point pos, Win32Rgb *color);
