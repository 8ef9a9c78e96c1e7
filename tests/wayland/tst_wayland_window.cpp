// Zinobra's window as a native Wayland client of a real compositor (the headless sway of
// with-sway.sh): a resize that the compositor asks for changes neither the size that Qt reports
// nor the geometry of the window's surface.
#include "test_support.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include <memory>
#include <optional>

namespace
{

// The node of this process's window in the compositor's tree, searched from node down.
QJsonObject window_node(const QJsonObject &node)
{
    if (node.value(QLatin1String("pid")).toInteger() == QCoreApplication::applicationPid()) {
        return node;
    }
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            const QJsonObject found = window_node(child.toObject());
            if (!found.isEmpty()) {
                return found;
            }
        }
    }
    return {};
}

// This process's window as the compositor has it: "geometry" is the size of the window's
// surface that the client set (its xdg-shell window geometry), "window_rect" the area that the
// compositor gives the window. Empty when the compositor does not know the window.
QJsonObject compositor_window()
{
    const std::optional<QByteArray> tree =
        run_tool(QStringLiteral("swaymsg"),
                 {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    return tree ? window_node(QJsonDocument::fromJson(*tree).object()) : QJsonObject();
}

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

    const QString criteria = QStringLiteral("[pid=%1] ").arg(QCoreApplication::applicationPid());
    QVERIFY(run_tool(QStringLiteral("swaymsg"),
                     {criteria + QStringLiteral("resize set width %1 px height %2 px")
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
// would take it back itself later, GNOME would grant it), and keeps its size.
void WaylandWindowTest::maximizedStateIsTakenBack()
{
    std::unique_ptr<QMainWindow> app = start_app({100, 100});
    QVERIFY(app);
    const QSize fixed(500, 400 + app->menuBar()->height());
    TRY_COMPARE(size_of(compositor_window(), "geometry"), fixed);

    app->windowHandle()->setWindowStates(Qt::WindowMaximized);
    QCOMPARE(app->windowHandle()->windowStates(), Qt::WindowNoState);
    // Whatever the compositor sends back has come before the key (see above).
    KeyPresses keys(app->windowHandle(), Qt::Key_G);
    QVERIFY(run_tool(QStringLiteral("wtype"), {QStringLiteral("g")}, scaled_ms(20000)));
    TRY_COMPARE(keys.presses, 1);
    QCoreApplication::processEvents();

    QCOMPARE(app->windowHandle()->windowStates(), Qt::WindowNoState);
    QCOMPARE(app->size(), fixed);
    QCOMPARE(size_of(compositor_window(), "geometry"), fixed);
}

QTEST_MAIN(WaylandWindowTest)
#include "tst_wayland_window.moc"
