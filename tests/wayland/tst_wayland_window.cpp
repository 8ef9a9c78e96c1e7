// Zinobra's window as a native Wayland client of a real compositor (the headless sway of
// with-sway.sh): a resize that the compositor asks for changes neither the size that Qt reports
// nor the geometry of the window's surface; the maximized state is taken back where Qt draws the
// frame, and where the compositor marks the window maximized as Hyprland does (through
// wayland-between.py), only once the compositor gives it another size; the program names its
// desktop entry as its app_id.
#include "test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QResizeEvent>
#include <QTest>

#include <memory>
#include <optional>

namespace
{

// The process that the compositor takes for this process's windows' client: this one, or the
// one in between (wayland-between.py --hyprland-states).
qint64 client_pid()
{
    const qint64 between = qEnvironmentVariable("ZINOBRA_TEST_CLIENT_PID").toLongLong();
    return between != 0 ? between : QCoreApplication::applicationPid();
}

// The node of the window of the client pid in the compositor's tree, searched from node down.
QJsonObject window_node(const QJsonObject &node, qint64 pid)
{
    if (node.value(QLatin1String("pid")).toInteger() == pid) {
        return node;
    }
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            const QJsonObject found = window_node(child.toObject(), pid);
            if (!found.isEmpty()) {
                return found;
            }
        }
    }
    return {};
}

// The window of the client pid (this process's unless given) as the compositor has it:
// "geometry" is the size of the window's surface that the client set (its xdg-shell window
// geometry), "window_rect" the area that the compositor gives the window. Empty when the
// compositor does not know the window.
QJsonObject compositor_window(qint64 pid = client_pid())
{
    const std::optional<QByteArray> tree =
        run_tool(QStringLiteral("swaymsg"),
                 {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    return tree ? window_node(QJsonDocument::fromJson(*tree).object(), pid) : QJsonObject();
}

// The criteria by which swaymsg picks this process's window.
QString criteria()
{
    return QStringLiteral("[pid=%1] ").arg(client_pid());
}

// Once the compositor has the window's new title, it has had every request that the window made
// before.
bool compositor_caught_up(QWindow *window)
{
    static int count = 0;
    const QString title = QStringLiteral("Zinobra %1").arg(++count);
    window->setTitle(title);
    return QTest::qWaitFor(
        [&title] { return compositor_window().value(QLatin1String("name")).toString() == title; },
        wait_limit_ms());
}

// The sizes other than its own that a window is resized to.
class OtherSizes : public QObject
{
  public:
    OtherSizes(QWindow *window, QSize own) : m_own(own) { window->installEventFilter(this); }

    QList<QSize> sizes;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize &&
            static_cast<QResizeEvent *>(event)->size() != m_own) {
            sizes.append(static_cast<QResizeEvent *>(event)->size());
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QSize m_own;
};

QSize size_of(const QJsonObject &window, const char *rectangle)
{
    const QJsonObject rect = window.value(QLatin1String(rectangle)).toObject();
    return {rect.value(QLatin1String("width")).toInt(-1),
            rect.value(QLatin1String("height")).toInt(-1)};
}

} // namespace

class WaylandWindowTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void resizeByTheCompositorChangesNothing_data();
    void resizeByTheCompositorChangesNothing();
    void maximizedStateIsTakenBack();
    void markedMaximizedAsOnHyprland_data();
    void markedMaximizedAsOnHyprland();
    void appIdNamesTheDesktopEntry();
};

void WaylandWindowTest::initTestCase()
{
    // Qt's Wayland plugins go by "wayland", "wayland-egl", ...
    QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
             qPrintable(QGuiApplication::platformName()));
}

void WaylandWindowTest::resizeByTheCompositorChangesNothing_data()
{
    // What the compositor is asked for: its window's outer size, frame included.
    QTest::addColumn<QSize>("asked");
    QTest::newRow("larger") << QSize(704, 596);
    QTest::newRow("smaller") << QSize(300, 200);
    QTest::newRow("wider and lower") << QSize(900, 300);
    QTest::newRow("narrower and higher") << QSize(400, 700);
}

void WaylandWindowTest::resizeByTheCompositorChangesNothing()
{
    QFETCH(QSize, asked);
    std::unique_ptr<QMainWindow> app = start_app({100, 100});
    QVERIFY(app);
    const QSize fixed(500, 400 + app->menuBar()->height());
    QCOMPARE(app->size(), fixed);
    TRY_COMPARE(size_of(compositor_window(), "geometry"), fixed);

    QVERIFY(run_tool(QStringLiteral("swaymsg"),
                     {criteria() + QStringLiteral("resize set width %1 px height %2 px")
                                       .arg(asked.width())
                                       .arg(asked.height())}));
    // The compositor sends a key after the configure event of the resize, and the client takes
    // its events in order: once the key has come, so has the resize.
    KeyPresses keys(app->windowHandle(), Qt::Key_G);
    QVERIFY(run_tool(QStringLiteral("wtype"), {QStringLiteral("g")}, scaled_ms(20000)));
    TRY_COMPARE(keys.presses, 1);
    QCoreApplication::processEvents();

    QCOMPARE(app->size(), fixed);
    QCOMPARE(app->windowHandle()->size(), fixed);
    const QJsonObject window_after = compositor_window();
    QCOMPARE(size_of(window_after, "geometry"), fixed);
    // The compositor did resize its own frame: the request took effect there.
    QVERIFY(size_of(window_after, "window_rect") != fixed);
}

// What Qt's own title bar does on a double click or its maximize button: the state is set on the
// QWindow at once, whatever the compositor then answers. The window leaves it again at once (sway
// would take it back itself later, GNOME would grant it), and keeps its size. Qt draws its title
// bar where the compositor offers no frames (wayland-between.py --client-frames).
void WaylandWindowTest::maximizedStateIsTakenBack()
{
    std::unique_ptr<QMainWindow> app = start_app({100, 100});
    QVERIFY(app);
    if (app->windowHandle()->frameMargins().isNull()) {
        QSKIP("the compositor draws the frame: Qt has no title bar to maximize the window with");
    }
    const QSize fixed(500, 400 + app->menuBar()->height());
    // The surface's geometry takes in Qt's frame.
    const QSize framed = fixed.grownBy(app->windowHandle()->frameMargins());
    TRY_COMPARE(size_of(compositor_window(), "geometry"), framed);

    app->windowHandle()->setWindowStates(Qt::WindowMaximized);
    QCOMPARE(app->windowHandle()->windowStates(), Qt::WindowNoState);
    // Whatever the compositor sends back has come before the key (see above).
    KeyPresses keys(app->windowHandle(), Qt::Key_G);
    QVERIFY(run_tool(QStringLiteral("wtype"), {QStringLiteral("g")}, scaled_ms(20000)));
    TRY_COMPARE(keys.presses, 1);
    QCoreApplication::processEvents();

    QCOMPARE(app->windowHandle()->windowStates(), Qt::WindowNoState);
    QCOMPARE(app->size(), fixed);
    QCOMPARE(size_of(compositor_window(), "geometry"), framed);
}

void WaylandWindowTest::markedMaximizedAsOnHyprland_data()
{
    // A size the compositor gives the window once it has shown (none: the window as it maps),
    // and the state requests the window then makes. Hyprland's maximize is a new size in the
    // state the window had all along; a request to leave the state that did not change the size
    // would maximize the window there.
    QTest::addColumn<QSize>("given");
    QTest::addColumn<QStringList>("requests");
    QTest::newRow("as it maps") << QSize() << QStringList();
    QTest::newRow("maximized") << QSize(900, 600) << QStringList{QStringLiteral("unset_maximized")};
}

void WaylandWindowTest::markedMaximizedAsOnHyprland()
{
    QFETCH(QSize, given);
    QFETCH(QStringList, requests);
    QFile log(qEnvironmentVariable("ZINOBRA_TEST_STATE_REQUESTS"));
    if (!log.open(QIODevice::ReadOnly)) {
        QSKIP("not run through wayland-between.py --hyprland-states");
    }
    // The requests of this case only, each read once.
    log.readAll();
    const auto requests_since = [&log] {
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    std::unique_ptr<QMainWindow> app = start_app({100, 100});
    QVERIFY(app);
    const QSize fixed(500, 400 + app->menuBar()->height());
    TRY_COMPARE(size_of(compositor_window(), "geometry"), fixed);
    QVERIFY(compositor_caught_up(app->windowHandle()));
    QCOMPARE(requests_since(), QStringList());
    QVERIFY2(app->windowHandle()->windowStates() & Qt::WindowMaximized,
             "the compositor's mark did not reach the window");

    if (given.isValid()) {
        const OtherSizes resized(app->windowHandle(), fixed);
        QVERIFY(run_tool(QStringLiteral("swaymsg"),
                         {criteria() + QStringLiteral("resize set width %1 px height %2 px")
                                           .arg(given.width())
                                           .arg(given.height())}));
        // The window's answer to the resize comes before the key (see above).
        KeyPresses keys(app->windowHandle(), Qt::Key_G);
        QVERIFY(run_tool(QStringLiteral("wtype"), {QStringLiteral("g")}, scaled_ms(20000)));
        TRY_COMPARE(keys.presses, 1);
        QCoreApplication::processEvents();
        QVERIFY(compositor_caught_up(app->windowHandle()));
        if (resized.sizes.isEmpty()) {
            // Seen with Qt 6.4: the window stays maximized until the compositor itself ends it.
            QSKIP("Qt keeps the window at its own size before the window sees the compositor's: "
                  "a maximize in the state the window had all along does not show");
        }
        QCOMPARE(requests_since(), requests);
    }
    QCOMPARE(app->size(), fixed);
    QCOMPARE(size_of(compositor_window(), "geometry"), fixed);
}

// The program as a desktop starts it tells the compositor its desktop entry's id as its app_id,
// by which the desktop finds the entry's icon and name for the window.
void WaylandWindowTest::appIdNamesTheDesktopEntry()
{
    QProcess zinobra;
    zinobra.setProcessChannelMode(QProcess::ForwardedChannels);
    start_as_user(zinobra, program_under_test(ZINOBRA_EXECUTABLE));
    QVERIFY(zinobra.waitForStarted(wait_limit_ms()));
    QJsonObject window;
    TRY_VERIFY(!(window = compositor_window(zinobra.processId())).isEmpty());
    QCOMPARE(window.value(QLatin1String("app_id")).toString(), QStringLiteral(ZINOBRA_APP_ID));
    zinobra.terminate();
    QVERIFY(zinobra.waitForFinished(wait_limit_ms()));
}

QTEST_MAIN(WaylandWindowTest)
#include "tst_wayland_window.moc"
