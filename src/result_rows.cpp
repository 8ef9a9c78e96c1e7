#include "result_rows.h"

#include "announcement.h"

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

// title: the RGB text's, which announce() tells (nullptr for the swatch).
QLabel *row_label(QWidget *app, const char *name, const QString &initialText, QPoint pos,
                  Qt::TextInteractionFlags interaction, const char *title = nullptr)
{
    QWidget *area = inner_area(app);
    if (auto *label = area->findChild<QLabel *>(QLatin1String(name))) {
        return label;
    }
    auto *label = new QLabel(initialText, area);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(interaction);
    label->move(pos);
    label->adjustSize();
    // Paint the row's own background so a longer swatch ends where the text begins.
    label->setAutoFillBackground(true);
    if (title) {
        make_announced(label, QString::fromUtf8(title));
    }
    label->show();
    return label;
}

} // namespace

void show_result(QWidget *app, const ResultRow &row, const QString &colorString, Rgb color)
{
    QLabel *swatch = row_label(app, row.swatch_name, QString(row.swatch_blanks, QLatin1Char(' ')),
                               row.swatch_pos, Qt::NoTextInteraction);
    QPalette swatchPalette = swatch->palette();
    swatchPalette.setColor(QPalette::Window, QColor(colorString));
    swatch->setPalette(swatchPalette);
    swatch->setAccessibleName(QString::fromUtf8(row.swatch_title) + QStringLiteral(": ") +
                              rgb_text(color) + QLatin1Char(' ') + colorString);

    // Made after the swatch, so it lies above it where they overlap. Selectable so the value can
    // be copied, and by keyboard so that Tab reaches it; the label still passes the f key on.
    QLabel *text =
        row_label(app, row.text_name, QString(), row.text_pos,
                  Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard, row.text_title);
    text->setFocusPolicy(Qt::StrongFocus);
    text->setText(QStringLiteral("RGB-Wert: ") + rgb_text(color));
    text->adjustSize();
    announce(text);
}
