// Time spent inside the f key's handler: 1,000 calls of read_color on a real X server,
// one figure in microseconds a line.
#include "main_window.h"
#include "screen_pick.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTest>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    std::unique_ptr<QMainWindow> app(build_app());
    app->show();
    if (!QTest::qWaitForWindowExposed(app.get())) {
        return 1;
    }
    for (int i = 0; i < 1000; ++i) {
        QElapsedTimer timer;
        timer.start();
        read_color(app.get(), nullptr);
        std::printf("%.1f\n", timer.nsecsElapsed() / 1000.0);
        QCoreApplication::processEvents();
    }
    return 0;
}
