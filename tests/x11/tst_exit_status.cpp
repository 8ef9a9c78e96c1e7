// The real program, started as a user would: "Datei" then "Exit", or closing the window through
// the window manager's protocol, ends it at once with exit status 0.
#include "test_support.h"
#include "x11_test_support.h"

#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace
{

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    auto *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// What a window manager sends when the user clicks the window's close button.
void send_delete_window(xcb_window_t window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    // A round trip before hanging up: a loaded server may drop what a closed client sent last.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

} // namespace

class ExitStatusTest : public QObject
{
    Q_OBJECT

  private slots:
    void endsWithStatusZero_data();
    void endsWithStatusZero();
};

void ExitStatusTest::endsWithStatusZero_data()
{
    QTest::addColumn<bool>("useMenu");
    QTest::newRow("Datei, Exit") << true;
    QTest::newRow("window closed") << false;
}

void ExitStatusTest::endsWithStatusZero()
{
    QFETCH(bool, useMenu);
    QProcess zinobra;
    zinobra.setProcessChannelMode(QProcess::ForwardedChannels);
    start_as_user(zinobra, program_under_test(ZINOBRA_EXECUTABLE));
    QVERIFY(zinobra.waitForStarted(wait_limit_ms()));

    // This process's mapped window only: a window manager never closes a window that is not yet
    // shown, and the previous case's window may still be on the server for a moment.
    const QStringList windows =
        shown_windows(zinobra.processId(), {QStringLiteral("--sync"), QStringLiteral("--name"),
                                            QStringLiteral("^Zinobra$")});
    QVERIFY(!windows.isEmpty());
    const xcb_window_t window = windows.first().toUInt();
    QVERIFY(window != 0);

    if (useMenu) {
        // Click "Datei" at the left end of the menu bar; once its menu is shown, take its first
        // entry.
        const QString id = QString::number(window);
        QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                         QStringLiteral("15"), QStringLiteral("8"), QStringLiteral("click"),
                         QStringLiteral("1")}));
        // The main window and the menu.
        TRY_COMPARE(shown_windows(zinobra.processId()).size(), 2);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
    } else {
        send_delete_window(window);
    }
    // It may have ended already while the event loop ran during xdotool's last call.
    TRY_COMPARE(zinobra.state(), QProcess::NotRunning);
    QCOMPARE(zinobra.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zinobra.exitCode(), 0);
}

QTEST_MAIN(ExitStatusTest)
#include "tst_exit_status.moc"
