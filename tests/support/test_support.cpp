#include "test_support.h"

#include "main_window.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace
{

// The same factor as the shell rigs' wait budget (tests/support/wait.sh): ZINOBRA_TIME_SCALE, a
// whole number, or else 2 on fewer than four processors and 1 on more, or the load per processor
// when that is higher (Linux's, also under Wine; elsewhere none is known). The load is read again
// at each wait, as the shell rigs read it: other work can load the machine in the middle of a
// test (seen: from 2 to 8 per processor while a virtual machine booted, and four copies of a
// desktop test then found their picks slower than the limit of the test's start).
int time_scale()
{
    static const int fixed = [] {
        const QString text = qEnvironmentVariable("ZINOBRA_TIME_SCALE");
        if (text.isEmpty()) {
            return 0;
        }
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 1) {
            qFatal("ZINOBRA_TIME_SCALE must be a whole number from 1, not %s", qPrintable(text));
        }
        return value;
    }();
    if (fixed > 0) {
        return fixed;
    }
    const int processors = QThread::idealThreadCount();
    int load = 0;
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly)) {
        const double average = loadavg.readLine().split(' ').value(0).toDouble();
        load = static_cast<int>(std::ceil(average / processors));
    }
    return std::max(processors < 4 ? 2 : 1, load);
}

// Qt Test ends a test function (all its rows, with init and cleanup) that runs longer than
// QTEST_FUNCTION_TIMEOUT milliseconds, five minutes unless set: longer than CTest lets a desktop
// test run (300 s), so that CTest would end a test stuck in a wait of no limit of its own before
// Qt Test could say which function hung. Here it is twenty wait limits, but no more than four
// minutes unless ZINOBRA_TIME_SCALE is set (whoever sets it gives CTest more time too); Qt Test
// reads it when it starts the first function. Set from outside, it stays.
const bool function_limit_set = [] {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        int limit = 20 * 5000 * time_scale();
        if (!qEnvironmentVariableIsSet("ZINOBRA_TIME_SCALE")) {
            limit = std::min(limit, 240 * 1000);
        }
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(limit));
    }
    return true;
}();

} // namespace

int scaled_ms(int ms)
{
    return ms * time_scale();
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
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        app->activateWindow();
    }
    if (!QTest::qWaitForWindowExposed(app.get(), wait_limit_ms()) ||
        !QTest::qWaitFor([&app] { return app->isActiveWindow(); }, wait_limit_ms())) {
        return nullptr;
    }
    return app;
}

QString program_under_test(const char *built)
{
    return qEnvironmentVariable("ZINOBRA_PROGRAM", QString::fromUtf8(built));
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

std::optional<QByteArray> run_tool(const QString &program, const QStringList &arguments,
                                   int limitMs)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    if (!QTest::qWaitFor([&tool] { return tool.state() == QProcess::NotRunning; },
                         limitMs > 0 ? limitMs : wait_limit_ms())) {
        tool.kill();
        tool.waitForFinished(wait_limit_ms());
        return std::nullopt;
    }
    if (tool.error() == QProcess::FailedToStart || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return std::nullopt;
    }
    return tool.readAllStandardOutput();
}

#ifdef Q_OS_UNIX
void start_as_user(QProcess &process, const QString &program, const QStringList &arguments,
                   const QStringList &pairs)
{
    process.start(QStringLiteral(AS_USER),
                  pairs + QStringList{QStringLiteral("--"), program} + arguments);
}
#endif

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
