#include "color_format.h"

QString rgb_text(Rgb color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red).arg(color.green).arg(color.blue);
}

QString color_string(Rgb color)
{
    return QString::asprintf("#%02x%02x%02x", color.red, color.green, color.blue);
}
