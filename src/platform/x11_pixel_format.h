#pragma once

#include "color_format.h"

#include <xcb/xcb.h>

#include <cstdint>

// How an X visual packs red, green and blue into a pixel value.
struct X11ChannelMasks {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};

// Unpacks a pixel value of any TrueColor depth (16, 24, 30 bits), scaling each channel to 0..255.
Rgb decode_x11_pixel(uint32_t pixel, X11ChannelMasks masks);

// The visual of the screen's root window; nullptr when the server lists none.
const xcb_visualtype_t *x11_root_visual(const xcb_screen_t *screen);

// How many bits the server stores for one pixel of the depth; 0 when it has no such format.
int x11_bits_per_pixel(xcb_connection_t *connection, uint8_t depth);
