#include "window_frame.h"

#include <QWidget>

void window_frame::make_fixed(QWidget *window)
{
    // Without it Windows draws a thick, resizable frame with a maximize button, whatever the
    // window's minimum and maximum size; Qt's own message boxes ask for the thin frame alike.
    window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}
