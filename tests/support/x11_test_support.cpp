#include "x11_test_support.h"

#include "platform/x11_pixel_format.h"
#include "test_support.h"

#include <QColor>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace
{

struct Connection {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    ~Connection() { xcb_disconnect(connection); }
    xcb_screen_t *screen() const
    {
        return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
};

uint32_t channel_bits(int value, uint32_t mask)
{
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    const uint32_t maximum = mask >> shift;
    return ((static_cast<uint32_t>(value) * maximum + 127) / 255) << shift;
}

uint32_t pixel_value(const xcb_visualtype_t *visual, QRgb color)
{
    return channel_bits(qRed(color), visual->red_mask) |
           channel_bits(qGreen(color), visual->green_mask) |
           channel_bits(qBlue(color), visual->blue_mask);
}

} // namespace

void set_root_image(const QImage &image)
{
    Connection x;
    xcb_screen_t *screen = x.screen();
    const xcb_visualtype_t *visual = x11_root_visual(screen);
    const int width = image.width();
    const int height = image.height();
    const int bytesPerPixel = x11_bits_per_pixel(x.connection, screen->root_depth) / 8;
    const int stride = (width * bytesPerPixel + 3) / 4 * 4;
    std::vector<uint8_t> data(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        for (int x0 = 0; x0 < width; ++x0) {
            const uint32_t value = pixel_value(visual, image.pixel(x0, y));
            for (int i = 0; i < bytesPerPixel; ++i) {
                data[static_cast<size_t>(y) * stride + x0 * bytesPerPixel + i] =
                    static_cast<uint8_t>(value >> (8 * i));
            }
        }
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(x.connection);
    xcb_create_pixmap(x.connection, screen->root_depth, pixmap, screen->root,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    const xcb_gcontext_t gc = xcb_generate_id(x.connection);
    xcb_create_gc(x.connection, gc, pixmap, 0, nullptr);
    // Row by row, to stay below the request size limit for large pictures.
    for (int y = 0; y < height; ++y) {
        xcb_put_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                      static_cast<uint16_t>(width), 1, 0, static_cast<int16_t>(y), 0,
                      screen->root_depth, static_cast<uint32_t>(stride),
                      data.data() + static_cast<size_t>(y) * stride);
    }
    const uint32_t background = pixmap;
    xcb_change_window_attributes(x.connection, screen->root, XCB_CW_BACK_PIXMAP, &background);
    xcb_clear_area(x.connection, 0, screen->root, 0, 0, 0, 0);
    xcb_free_gc(x.connection, gc);
    xcb_free_pixmap(x.connection, pixmap);
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
}

void set_root_color(Rgb color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(color.red, color.green, color.blue));
    set_root_image(image);
}

bool xdotool(const QStringList &arguments, int limitMs)
{
    return run_tool(QStringLiteral("xdotool"), arguments, limitMs).has_value();
}

QStringList shown_windows(qint64 pid, const QStringList &more)
{
    // xdotool's search fails when it finds none; without --all, a window that meets any one
    // condition would do.
    const std::optional<QByteArray> found = run_tool(
        QStringLiteral("xdotool"), QStringList{QStringLiteral("search"), QStringLiteral("--all"),
                                               QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(pid)} +
                                       more);
    return found ? QString::fromLatin1(*found).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                 : QStringList();
}

bool press_f_at(QPoint pos)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(pos.x()), QString::number(pos.y()),
                    QStringLiteral("key"), QStringLiteral("f")});
}

QRect x_window_rect(const QWindow *window)
{
    Connection x;
    const auto id = static_cast<xcb_window_t>(window->winId());
    auto *geometry =
        xcb_get_geometry_reply(x.connection, xcb_get_geometry(x.connection, id), nullptr);
    auto *origin = xcb_translate_coordinates_reply(
        x.connection, xcb_translate_coordinates(x.connection, id, x.screen()->root, 0, 0), nullptr);
    QRect rect;
    if (geometry && origin) {
        rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    std::free(geometry);
    std::free(origin);
    return rect;
}

int root_depth()
{
    Connection x;
    return x.screen()->root_depth;
}

QSize root_size()
{
    Connection x;
    return QSize(x.screen()->width_in_pixels, x.screen()->height_in_pixels);
}
