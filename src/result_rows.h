#pragma once

#include "color_format.h"

#include <QPoint>

class QWidget;

// A swatch and, beside it, its RGB text. The labels are made at the row's first result. The
// swatch's title is what a screen reader calls it, before its colour; the text's, where the text
// is no name (announcement.h).
struct ResultRow {
    const char *swatch_name;
    int swatch_blanks;
    QPoint swatch_pos;
    const char *text_name;
    QPoint text_pos;
    const char *swatch_title;
    const char *text_title;
};

inline constexpr ResultRow color_dialog_row{"text71",
                                            24,
                                            {120, 135},
                                            "text72",
                                            {220, 135},
                                            "Farbfeld der Farbauswahl",
                                            "RGB-Wert der Farbauswahl"};
inline constexpr ResultRow screen_pick_row{"text1",
                                           52,
                                           {5, 285},
                                           "text2",
                                           {120, 285},
                                           "Farbfeld der Bildschirmfarbe",
                                           "RGB-Wert der Bildschirmfarbe"};

// Shows a colour in the row, replacing what it showed before: swatch first, then the text, which
// a screen reader then speaks once.
void show_result(QWidget *app, const ResultRow &row, const QString &colorString, Rgb color);
