#include "main_window.h"
#include "qt_translations.h"

#include <QApplication>
#include <QMainWindow>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    install_qt_translations(&application);
    const std::unique_ptr<QMainWindow> app(build_app());
    app->show();
    return QApplication::exec();
}
