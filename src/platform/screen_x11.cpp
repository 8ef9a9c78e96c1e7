#include "screen_x11.h"

#include "x11_pixel_format.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace
{

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *x_connection()
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Monitors of one desktop share one root window; a second X screen is a separate desktop.
const xcb_screen_t *first_screen(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

std::optional<Rgb> root_pixel(xcb_connection_t *connection, QPoint pos)
{
    const xcb_screen_t *screen = first_screen(connection);
    if (!screen || pos.x() < 0 || pos.y() < 0 || pos.x() >= screen->width_in_pixels ||
        pos.y() >= screen->height_in_pixels) {
        return std::nullopt;
    }
    const xcb_visualtype_t *visual = x11_root_visual(screen);
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) {
        return std::nullopt;
    }
    const auto cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                      static_cast<int16_t>(pos.x()), static_cast<int16_t>(pos.y()), 1, 1, ~0u);
    xcb_generic_error_t *error = nullptr; // taken here, so Qt does not log a refused read
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(connection, cookie, &error));
    std::free(error);
    if (!image) {
        return std::nullopt;
    }
    const int bytes = x11_bits_per_pixel(connection, image->depth) / 8;
    const int length = xcb_get_image_data_length(image.get());
    if (bytes < 2 || bytes > 4 || length < bytes) {
        return std::nullopt;
    }
    const uint8_t *data = xcb_get_image_data(image.get());
    const bool leastSignificantFirst =
        xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    uint32_t pixel = 0;
    for (int i = 0; i < bytes; ++i) {
        const uint32_t byte = data[leastSignificantFirst ? i : bytes - 1 - i];
        pixel |= byte << (8 * i);
    }
    return decode_x11_pixel(pixel, {visual->red_mask, visual->green_mask, visual->blue_mask});
}

} // namespace

namespace screen_x11
{

bool available()
{
    return x_connection() != nullptr;
}

std::optional<QPoint> pointer_position()
{
    xcb_connection_t *connection = x_connection();
    const xcb_screen_t *screen = connection ? first_screen(connection) : nullptr;
    if (!screen) {
        return std::nullopt;
    }
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr));
    if (!reply || !reply->same_screen) {
        return std::nullopt;
    }
    return QPoint(reply->root_x, reply->root_y);
}

std::optional<Rgb> pixel_at(QPoint pos)
{
    xcb_connection_t *connection = x_connection();
    if (!connection) {
        return std::nullopt;
    }
    return root_pixel(connection, pos);
}

} // namespace screen_x11
