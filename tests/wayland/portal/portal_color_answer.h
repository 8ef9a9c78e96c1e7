#pragma once

// What the desktop portal's PickColor answers, built alike by both stand-ins for the portal:
// results whose one key "color" holds a structure of three doubles (ddd), each 0 to 1.

#include <QDBusArgument>
#include <QVariant>
#include <QVariantMap>

// A structure of the channels given, whatever their number and types: (ddd) for three doubles,
// other shapes for answers that the program must refuse.
template <typename... Channels> QVariant color_structure(Channels... channels)
{
    QDBusArgument color;
    color.beginStructure();
    (color << ... << channels);
    color.endStructure();
    return QVariant::fromValue(color);
}

// PickColor's results that carry color as the colour.
QVariantMap color_results(const QVariant &color);
