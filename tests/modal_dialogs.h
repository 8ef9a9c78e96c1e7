#pragma once

#include <functional>

class QWidget;

// Runs act on the next modal dialog once it is shown, from within the dialog's own event loop.
void when_modal(std::function<void(QWidget *)> act);
