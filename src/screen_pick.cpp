#include "screen_pick.h"

#include "platform/screen.h"
#include "result_rows.h"

#include <QWidget>

void read_color(QWidget *app, QKeyEvent * /*event*/)
{
    screen::read_pixel_under_pointer(app, [app](Rgb color) {
        const QString ali = color_string(color);
        show_result(app, screen_pick_row, ali, color);
    });
}
