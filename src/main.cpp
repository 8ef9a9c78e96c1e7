#include "main_window.h"
#include "qt_translations.h"

#include <QApplication>
#include <QMainWindow>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Without it the Wayland app_id is the executable's name, which names no desktop entry, so
    // the desktop cannot tie the window to the entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZINOBRA_APP_ID));
    install_qt_translations(&application);
    const std::unique_ptr<QMainWindow> app(build_app());
    app->show();
    return QApplication::exec();
}
