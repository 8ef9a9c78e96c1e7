#pragma once

class QString;
class QWidget;

// Tells a running screen reader a new text of the widget, once, whether or not the text changed
// and wherever the keyboard focus is; nothing changes on the screen. renamedFocus: the widget has
// the focus and its text changed, which Qt 6.8 tells the screen reader as the focus's new name.
void announce(QWidget *widget, const QString &message, bool renamedFocus);
