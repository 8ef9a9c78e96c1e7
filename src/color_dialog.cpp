#include "color_dialog.h"

#include "result_rows.h"

#include <QColorDialog>

#include <cstdio>

void choose_color(QWidget *app)
{
    QColorDialog dialog(app);
    dialog.setWindowTitle(QStringLiteral("Wählen Sie ihre Farbe aus"));
    if (dialog.exec() != QDialog::Accepted) {
        std::puts("abgebrochen");
        std::fflush(stdout);
        return;
    }
    const QColor chosen = dialog.selectedColor();
    const Rgb triple{chosen.red(), chosen.green(), chosen.blue()};
    const QString colorString = color_string(triple);
    const QString color_code = rgb_text(triple) + QLatin1Char(' ') + colorString;
    std::puts(qPrintable(color_code));
    std::fflush(stdout);
    show_result(app, color_dialog_row, colorString, triple);
}
