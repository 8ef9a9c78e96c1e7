#pragma once

#include "color_format.h"

#include <QPoint>

class QWidget;

// A swatch and, beside it, its RGB text. The labels are made at the row's first result.
struct ResultRow {
    const char *swatch_name;
    int swatch_blanks;
    QPoint swatch_pos;
    const char *text_name;
    QPoint text_pos;
};

inline constexpr ResultRow color_dialog_row{"text71", 24, {120, 135}, "text72", {220, 135}};
inline constexpr ResultRow screen_pick_row{"text1", 52, {5, 285}, "text2", {120, 285}};

// Shows a colour in the row, replacing what it showed before: swatch first, then the text.
void show_result(QWidget *app, const ResultRow &row, const QString &colorString, Rgb color);
