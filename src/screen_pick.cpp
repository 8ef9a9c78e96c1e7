#include "screen_pick.h"

#include "platform/screen.h"
#include "result_rows.h"

void read_color(QWidget *app, QKeyEvent * /*event*/)
{
    const std::optional<QPoint> posXY = screen::pointer_position();
    if (!posXY) {
        return;
    }
    const std::optional<Rgb> color = screen::pixel_at(*posXY);
    if (!color) {
        return;
    }
    const QString ali = color_string(*color);
    show_result(app, screen_pick_row, ali, *color);
}
