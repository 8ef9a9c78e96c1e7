#include "x11_pixel_format.h"

namespace
{

int channel_value(uint32_t pixel, uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    const uint32_t maximum = mask >> shift;
    const uint32_t value = (pixel & mask) >> shift;
    // Round to the nearest 8-bit value, so 5 or 10 bits at full scale give exactly 255.
    return static_cast<int>((value * 255u + maximum / 2) / maximum);
}

} // namespace

Rgb decode_x11_pixel(uint32_t pixel, X11ChannelMasks masks)
{
    return {channel_value(pixel, masks.red), channel_value(pixel, masks.green),
            channel_value(pixel, masks.blue)};
}
