#pragma once

#include <functional>

class QWidget;

// Runs open, which shows a modal dialog and waits in the dialog's own event loop (a click on a
// button, a menu entry), and runs act on that dialog once it is shown, from within that loop.
// So that the test fails within the wait limit instead of hanging, the dialog is closed here
// when a check in act has failed, when act leaves it open, or when it does not show in time.
// Returns whether act ran and closed the dialog, with all its checks passed.
bool with_modal(const std::function<void()> &open, const std::function<void(QWidget *)> &act);
