#include "test_support.h"

#include "main_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace
{

double time_scale()
{
    static const double scale = [] {
        const QString text = qEnvironmentVariable("ZINOBRA_TEST_TIME_SCALE");
        if (text.isEmpty()) {
            return 1.0;
        }
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || value <= 0) {
            qWarning("ZINOBRA_TEST_TIME_SCALE=%s is no positive number; taking 1",
                     qPrintable(text));
            return 1.0;
        }
        return value;
    }();
    return scale;
}

} // namespace

int scaled_ms(int ms)
{
    return static_cast<int>(std::lround(ms * time_scale()));
}

int wait_limit_ms()
{
    return scaled_ms(5000);
}

std::unique_ptr<QMainWindow> start_app(QPoint pos)
{
    std::unique_ptr<QMainWindow> app(build_app());
    app->move(pos);
    app->show();
    // A Wayland compositor focuses a new window itself, possibly after it is shown, and a key
    // before that goes elsewhere. Asking for the focus there only makes Qt 6.4 leak its
    // activation token.
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        app->activateWindow();
    }
    if (!QTest::qWaitForWindowExposed(app.get(), wait_limit_ms()) ||
        !QTest::qWaitFor([&app] { return app->isActiveWindow(); }, wait_limit_ms())) {
        return nullptr;
    }
    return app;
}

QString label_text(const QWidget *app, const char *name)
{
    const auto *label = app->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QString();
}

QString rgb_wert(Rgb color)
{
    return QStringLiteral("RGB-Wert: (%1, %2, %3)").arg(color.red).arg(color.green).arg(color.blue);
}

int exec_within_limit()
{
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, qApp,
                     [] { QCoreApplication::exit(timed_out_exit_code); });
    limit.start(wait_limit_ms());
    return QApplication::exec();
}

KeyPresses::KeyPresses(const QWindow *window, int key) : m_window(window), m_key(key)
{
    // The application's filter installed last is the first to see an event.
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyPresses::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        if (press->key() == m_key) {
            ++(press->isAutoRepeat() ? repeats : presses);
        }
    }
    return QObject::eventFilter(watched, event);
}
