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

const xcb_visualtype_t *x11_root_visual(const xcb_screen_t *screen)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual) {
                return visuals.data;
            }
        }
    }
    return nullptr;
}

int x11_bits_per_pixel(xcb_connection_t *connection, uint8_t depth)
{
    for (auto it = xcb_setup_pixmap_formats_iterator(xcb_get_setup(connection)); it.rem;
         xcb_format_next(&it)) {
        if (it.data->depth == depth) {
            return it.data->bits_per_pixel;
        }
    }
    return 0;
}
