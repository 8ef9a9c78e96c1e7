#pragma once

#include <QString>

// One colour as the user reads it: red, green and blue, each 0 to 255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// "(255, 128, 0)"
QString rgb_text(Rgb color);

// "#ff8000": the form a swatch takes as its background.
QString color_string(Rgb color);
