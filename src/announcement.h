#pragma once

class QString;
class QWidget;

// Tells a running screen reader a new text of the widget, once, whether or not the text changed
// and wherever the keyboard focus is; nothing changes on the screen.
void announce(QWidget *widget, const QString &message);
