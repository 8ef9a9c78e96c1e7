#include "portal_color_answer.h"

QVariantMap color_results(const QVariant &color)
{
    return {{QStringLiteral("color"), color}};
}
