#include "screen_x11.h"

#include "x11_pixel_format.h"

#include <QGuiApplication>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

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

// Newer XWayland servers (from 23.1) announce themselves with an extension of that name. Older
// ones, such as Debian 12's, do not, but always name their RandR outputs XWAYLAND0, XWAYLAND1,
// ...; output names come from the server alone, unlike monitors, which any client may define.
bool xwayland_server(xcb_connection_t *connection)
{
    static xcb_extension_t xwayland_extension = {"XWAYLAND", 0};
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(connection, &xwayland_extension);
    if (extension && extension->present) {
        return true;
    }
    const xcb_screen_t *screen = first_screen(connection);
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            connection, xcb_randr_get_screen_resources_current(connection, screen->root), nullptr));
    if (!resources) {
        return false;
    }
    const xcb_randr_output_t *outputs =
        xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
            connection,
            xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp),
            nullptr));
        if (!output) {
            continue;
        }
        const auto *name =
            reinterpret_cast<const char *>(xcb_randr_get_output_info_name(output.get()));
        const int length = xcb_randr_get_output_info_name_length(output.get());
        if (QLatin1String(name, length).startsWith(QLatin1String("XWAYLAND"))) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace screen_x11
{

bool available()
{
    return x_connection() != nullptr;
}

bool is_xwayland()
{
    xcb_connection_t *connection = x_connection();
    if (!connection) {
        return false;
    }
    static const bool xwayland = xwayland_server(connection); // a server never changes its kind
    return xwayland;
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
