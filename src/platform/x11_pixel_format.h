#pragma once

#include "color_format.h"

#include <cstdint>

// How an X visual packs red, green and blue into a pixel value.
struct X11ChannelMasks {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};

// Unpacks a pixel value of any TrueColor depth (16, 24, 30 bits), scaling each channel to 0..255.
Rgb decode_x11_pixel(uint32_t pixel, X11ChannelMasks masks);
