#include "result_rows.h"

#include <QLabel>
#include <QMainWindow>

namespace
{

// The window's labels sit in its inner area, below the menu bar.
QWidget *inner_area(QWidget *app)
{
    auto *window = qobject_cast<QMainWindow *>(app);
    return window ? window->centralWidget() : app;
}

QLabel *row_label(QWidget *app, const char *name, const QString &initialText, QPoint pos)
{
    QWidget *area = inner_area(app);
    if (auto *label = area->findChild<QLabel *>(QLatin1String(name))) {
        return label;
    }
    auto *label = new QLabel(initialText, area);
    label->setObjectName(QLatin1String(name));
    label->move(pos);
    // Paint the row's own background so a longer swatch ends where the text begins.
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

void show_result(QWidget *app, const ResultRow &row, const QString &colorString, Rgb color)
{
    QLabel *swatch = row_label(app, row.swatch_name, QString(row.swatch_blanks, QLatin1Char(' ')),
                               row.swatch_pos);
    QPalette swatchPalette = swatch->palette();
    swatchPalette.setColor(QPalette::Window, QColor(colorString));
    swatch->setPalette(swatchPalette);
    swatch->adjustSize();
    swatch->show();

    // Made after the swatch, so it lies above it where they overlap.
    QLabel *text = row_label(app, row.text_name, QString(), row.text_pos);
    // Selectable so the value can be copied; the label still passes the f key on.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setText(QStringLiteral("RGB-Wert: ") + rgb_text(color));
    text->adjustSize();
    text->show();
}
