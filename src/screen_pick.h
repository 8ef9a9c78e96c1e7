#pragma once

class QKeyEvent;
class QWidget;

// Shows the colour of the screen pixel under the pointer in the screen-pick row.
// The event's contents are not used: the position is read from the pointer itself.
void read_color(QWidget *app, QKeyEvent *event);
