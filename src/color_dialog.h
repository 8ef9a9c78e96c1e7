#pragma once

class QWidget;

// Lets the user make a colour in the colour dialog and shows it in the colour-dialog row.
void choose_color(QWidget *app);
