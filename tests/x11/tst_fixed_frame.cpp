// Zinobra's fixed window under an X11 window manager (openbox, with its stock settings): what
// the window tells it in its Motif hints, and the user's and a pager's ways into the maximized
// state, which change nothing. Each way first maximizes a resizable window, so a window manager
// that never saw it cannot pass for one that refused it.
#include "test_support.h"
#include "x11_test_support.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *connection()
{
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_window_t x_window(const QWidget *widget)
{
    return static_cast<xcb_window_t>(widget->windowHandle()->winId());
}

xcb_atom_t atom(const QByteArray &name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection(),
        xcb_intern_atom(connection(), 0, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property of 32-bit items, of any type; empty when the window has none.
std::vector<uint32_t> x_property(xcb_window_t window, const QByteArray &name)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection(),
        xcb_get_property(connection(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr));
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto *items = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

QByteArray text_property(xcb_window_t window, const QByteArray &name)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection(),
        xcb_get_property(connection(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (!reply || reply->format != 8) {
        return {};
    }
    return {static_cast<const char *>(xcb_get_property_value(reply.get())),
            xcb_get_property_value_length(reply.get())};
}

bool has_atom(xcb_window_t window, const QByteArray &name, const QByteArray &item)
{
    const std::vector<uint32_t> atoms = x_property(window, name);
    return std::find(atoms.begin(), atoms.end(), atom(item)) != atoms.end();
}

bool maximized(const QWidget *widget)
{
    return has_atom(x_window(widget), "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
           has_atom(x_window(widget), "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool unmaximized(const QWidget *widget)
{
    return !has_atom(x_window(widget), "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
           !has_atom(x_window(widget), "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

// The window manager has put its frame around the window: left, right, top, bottom.
std::vector<uint32_t> frame_extents(const QWidget *widget)
{
    const std::vector<uint32_t> extents = x_property(x_window(widget), "_NET_FRAME_EXTENTS");
    return extents.size() == 4 ? extents : std::vector<uint32_t>();
}

// The window's area and the title bar above it, in the X server's coordinates.
QRect window_rect(const QWidget *widget)
{
    return x_window_rect(widget->windowHandle());
}
QRect title_bar(const QWidget *widget)
{
    const std::vector<uint32_t> extents = frame_extents(widget);
    const QRect area = window_rect(widget);
    const int top = extents.empty() ? 0 : static_cast<int>(extents[2]);
    return {area.left(), area.top() - top, area.width(), top};
}

// The title bar's buttons: the mapped square windows that the window manager put in the title
// bar's right half, from left to right.
void collect_buttons(xcb_window_t window, QPoint origin, const QRect &bar, std::vector<QRect> &out)
{
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection(), xcb_query_tree(connection(), window), nullptr));
    if (!tree) {
        return;
    }
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection(), xcb_get_window_attributes(connection(), children[i]), nullptr));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
            connection(), xcb_get_geometry(connection(), children[i]), nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        const QRect rect(origin + QPoint(geometry->x, geometry->y),
                         QSize(geometry->width, geometry->height));
        if (rect.width() == rect.height() && rect.width() > 4 && bar.contains(rect) &&
            rect.left() > bar.center().x()) {
            out.push_back(rect);
        }
        collect_buttons(children[i], rect.topLeft(), bar, out);
    }
}
std::vector<QRect> title_buttons(const QWidget *widget)
{
    std::vector<QRect> buttons;
    collect_buttons(root(), {}, title_bar(widget), buttons);
    std::sort(buttons.begin(), buttons.end(),
              [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    return buttons;
}

// The ways into the maximized state, each on one window.
enum class Try { PagerRequest, TitleDoubleClick, MaximizeButton };

// What a pager or a task bar sends (wmctrl -b add,maximized_vert,maximized_horz); remove takes
// the state away again.
bool send_maximize_request(const QWidget *widget, bool add)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = x_window(widget);
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = add ? 1 : 0;
    message.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2; // from a pager
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection());
    return true;
}

bool click_at(QPoint pos, int clicks)
{
    // Both clicks in one call and a millisecond apart, a double click however busy the machine.
    return xdotool({QStringLiteral("mousemove"), QString::number(pos.x()), QString::number(pos.y()),
                    QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                    QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral("1")});
}

// Does the try; toggles back with the same on a window that it maximized.
bool try_on(Try how, const QWidget *widget, bool undo = false)
{
    switch (how) {
    case Try::PagerRequest:
        return send_maximize_request(widget, !undo);
    case Try::TitleDoubleClick: {
        const QRect bar = title_bar(widget);
        // Left of the middle, where the title's text is, away from the buttons.
        return !bar.isEmpty() && click_at({bar.left() + bar.width() / 3, bar.center().y()}, 2);
    }
    case Try::MaximizeButton: {
        // openbox's stock layout NLIMC: minimize, maximize and close at the right end.
        const std::vector<QRect> buttons = title_buttons(widget);
        return buttons.size() >= 2 && click_at(buttons[buttons.size() - 2].center(), 1);
    }
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Try)

class FixedFrameTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void motifHintsOfferNeitherResizeNorMaximize();
    void maximizeChangesNothing_data();
    void maximizeChangesNothing();
};

void FixedFrameTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const std::vector<uint32_t> check = x_property(root(), "_NET_SUPPORTING_WM_CHECK");
    if (check.empty() || text_property(check[0], "_NET_WM_NAME") != "Openbox") {
        QSKIP("openbox does not manage this X server's windows (with-openbox.sh starts it)");
    }
}

void FixedFrameTest::motifHintsOfferNeitherResizeNorMaximize()
{
    std::unique_ptr<QMainWindow> app = start_app({100, 100});
    QVERIFY(app);
    TRY_VERIFY(!frame_extents(app.get()).empty());

    // flags, functions, decorations: both fields count; no resize (2 of either), no maximize
    // (16 of the functions, 64 of the decorations); move, minimize and close are kept, as are
    // the border, the title, the window menu and the minimize button.
    const std::vector<uint32_t> hints = x_property(x_window(app.get()), "_MOTIF_WM_HINTS");
    QVERIFY(hints.size() >= 3);
    QCOMPARE(hints[0] & 3, 3u);
    QCOMPARE(hints[1] & (1 | 2 | 16), 0u);
    QCOMPARE(hints[1] & (4 | 8 | 32), 4u | 8u | 32u);
    QCOMPARE(hints[2] & (1 | 4 | 64), 0u);
    QCOMPARE(hints[2] & (2 | 8 | 16 | 32), 2u | 8u | 16u | 32u);

    QCOMPARE(text_property(x_window(app.get()), "_NET_WM_NAME"), QByteArray("Zinobra"));
    const xcb_window_t window = x_window(app.get());
    for (const char *action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                               "_NET_WM_ACTION_RESIZE"}) {
        QVERIFY2(!has_atom(window, "_NET_WM_ALLOWED_ACTIONS", action), action);
    }
    for (const char *action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"}) {
        QVERIFY2(has_atom(window, "_NET_WM_ALLOWED_ACTIONS", action), action);
    }
}

void FixedFrameTest::maximizeChangesNothing_data()
{
    QTest::addColumn<Try>("how");
    QTest::newRow("a pager's request") << Try::PagerRequest;
    QTest::newRow("a double click on the title bar") << Try::TitleDoubleClick;
    // openbox keeps the button's place in its stock layout, as minimize lies between it and the
    // title, and draws it there with the same look whatever the hints say.
    QTest::newRow("a click on the maximize button") << Try::MaximizeButton;
}

void FixedFrameTest::maximizeChangesNothing()
{
    QFETCH(Try, how);

    // The control: a window that may be resized, which the same try maximizes.
    QWidget control;
    control.setWindowTitle(QStringLiteral("Kontrolle"));
    control.resize(300, 200);
    control.move(700, 600);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control, wait_limit_ms()));
    TRY_VERIFY(!frame_extents(&control).empty());
    QVERIFY(try_on(how, &control));
    TRY_VERIFY(maximized(&control));
    QVERIFY(try_on(how, &control, true));
    TRY_VERIFY(unmaximized(&control));
    TRY_COMPARE(window_rect(&control).size(), QSize(300, 200));

    std::unique_ptr<QMainWindow> app = start_app({100, 100});
    QVERIFY(app);
    TRY_VERIFY(!frame_extents(app.get()).empty());
    const QSize fixed(500, 400 + app->menuBar()->height());
    TRY_COMPARE(window_rect(app.get()).size(), fixed);
    const QRect before = window_rect(app.get());

    QVERIFY(try_on(how, app.get()));
    // The window manager handles its events in order: once it has moved the control, it has
    // handled the try.
    const QPoint controlBefore = window_rect(&control).topLeft();
    QVERIFY(xdotool({QStringLiteral("windowmove"), QString::number(control.winId()),
                     QStringLiteral("650"), QStringLiteral("550")}));
    TRY_VERIFY(window_rect(&control).topLeft() != controlBefore);

    QVERIFY(unmaximized(app.get()));
    QCOMPARE(window_rect(app.get()), before);
    QCOMPARE(app->size(), fixed);
}

QTEST_MAIN(FixedFrameTest)
#include "tst_fixed_frame.moc"
