// The f key against the real portal frontend (xdg-desktop-portal) and a test backend of ours
// (portal_backend), on a private session bus. On the headless sway compositor Zinobra is a
// native Wayland client and wtype presses the real key; run on an X server, the test shows which
// route f takes there: the root window on Xvfb, the portal on XWayland; run on a bus that starts
// the frontend itself, it shows that the first f, which starts it, is answered. Each check
// waits for the portal's Response to reach this process (the program's own connection: the test
// hears it there too), then looks at the row at once: a pick that misses its answer fails within
// the wait limit, naming what it waited for, not after a wait for the row in every case.
#include "screen_pick.h"
#include "test_support.h"
#include "x11_test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <limits>
#include <memory>

namespace
{

const QString frontend_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString backend_service = QStringLiteral("org.freedesktop.impl.portal.desktop.zinobratest");

bool registered(const QString &service)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(service);
}

// Types through the compositor's virtual keyboard, the event loop running meanwhile: on Wayland
// the client itself repeats a held key.
bool wtype(const QStringList &keys)
{
    return run_tool(QStringLiteral("wtype"), keys, scaled_ms(20000)).has_value();
}

} // namespace

class DesktopPortalTest : public QObject
{
    Q_OBJECT

  public slots:
    void onResponse(const QDBusMessage &) { ++m_responses; }

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keyShowsTheBackendsColour();
    void answersSentAtOnceAreNeverLost();
    void answers_data();
    void answers();
    void heldKeyWhilePendingAsksOnce();
    void vanishedPortalLeavesNoPendingPick_data();
    void vanishedPortalLeavesNoPendingPick();
    void frontendStartedByTheCall();
    void routeOnThisXServer();

  private:
    void startBackend();
    void startFrontend();
    void setAnswer(const QString &kind, double red = 0, double green = 0, double blue = 0);
    int calls();
    // Presses f (the handler the key calls) until the backend has had calls in all; a press
    // while a pick is pending starts nothing.
    bool pressUntilCalls(int count);
    // Whether the portal has sent count Responses in all to this process, waited for, once the
    // program has taken what has come in by then; says what went wrong where not.
    [[nodiscard]] bool waitForResponses(int count);
    QString pickedText() const { return label_text(m_app.get(), "text2"); }

    std::unique_ptr<QDBusInterface> m_control;
    std::unique_ptr<QMainWindow> m_app;
    QProcess m_backend;
    QProcess m_frontend;
    int m_responses = 0;
};

void DesktopPortalTest::initTestCase()
{
    // Every request's Response, whatever its path and whichever frontend sends it.
    QVERIFY(QDBusConnection::sessionBus().connect(
        QString(), QString(), QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage))));
}

bool DesktopPortalTest::waitForResponses(int count)
{
    if (!QTest::qWaitFor([&] { return m_responses >= count; }, wait_limit_ms())) {
        qWarning("waited %d ms for the portal's Response number %d, in vain (%d came)",
                 wait_limit_ms(), count, m_responses);
        return false;
    }
    // The program's copy of the signal came in with the test's.
    QCoreApplication::processEvents();
    return true;
}

void DesktopPortalTest::startBackend()
{
    m_backend.setProcessChannelMode(QProcess::ForwardedChannels);
    m_backend.start(QStringLiteral(PORTAL_BACKEND), {});
    QVERIFY(m_backend.waitForStarted(wait_limit_ms()));
    TRY_VERIFY(registered(backend_service));
    m_control = std::make_unique<QDBusInterface>(backend_service, QStringLiteral("/test"),
                                                 QStringLiteral("org.example.zinobra.TestBackend"));
    // A call that gets no answer fails within the wait limit, not D-Bus's 25 seconds.
    m_control->setTimeout(wait_limit_ms());
}

void DesktopPortalTest::startFrontend()
{
    // The frontend takes the backend whose .portal file names this desktop.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), QStringLiteral(PORTAL_DIR));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("zinobra-test"));
    m_frontend.setProcessEnvironment(environment);
    m_frontend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_frontend.setStandardOutputFile(QProcess::nullDevice());
    m_frontend.start(QStringLiteral(PORTAL_FRONTEND), {});
    QVERIFY(m_frontend.waitForStarted(wait_limit_ms()));
    TRY_VERIFY(registered(frontend_service));
}

void DesktopPortalTest::init()
{
    if (m_backend.state() == QProcess::NotRunning) {
        startBackend();
    }
    if (m_frontend.state() == QProcess::NotRunning) {
        startFrontend();
    }
    setAnswer(QStringLiteral("color"));
    m_app = start_app({100, 100});
    QVERIFY(m_app);
}

void DesktopPortalTest::cleanup()
{
    m_app.reset();
    // A held answer goes out now, to a request nobody waits for any more.
    if (m_control) {
        m_control->call(QStringLiteral("AnswerHeld"));
    }
}

void DesktopPortalTest::setAnswer(const QString &kind, double red, double green, double blue)
{
    const QDBusMessage reply = m_control->call(QStringLiteral("SetAnswer"), kind, red, green, blue);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

int DesktopPortalTest::calls()
{
    const QDBusReply<int> reply = m_control->call(QStringLiteral("Calls"));
    return reply.isValid() ? reply.value() : -1;
}

bool DesktopPortalTest::pressUntilCalls(int count)
{
    const QDeadlineTimer deadline(scaled_ms(10000));
    while (calls() < count && !deadline.hasExpired()) {
        read_color(m_app.get(), nullptr);
        QTest::qWait(20);
    }
    return calls() == count;
}

void DesktopPortalTest::keyShowsTheBackendsColour()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        QSKIP("wtype types on Wayland only");
    }
    const int before = calls();
    const int responses = m_responses;
    setAnswer(QStringLiteral("color"), 0.2, 0.4, 0.6);
    QVERIFY(wtype({QStringLiteral("f")}));
    QVERIFY(waitForResponses(responses + 1));
    QCOMPARE(pickedText(), rgb_wert({51, 102, 153}));
    QCOMPARE(calls(), before + 1);
}

void DesktopPortalTest::answersSentAtOnceAreNeverLost()
{
    // The backend answers at once, as fast as the frontend passes the answer on. An answer
    // that arrives while Zinobra re-subscribes to its path is lost; it takes many picks to
    // hit that moment.
    const int before = calls();
    const int responses = m_responses;
    for (int i = 0; i < 100; ++i) {
        const Rgb color{i, 255 - i, (i * 37) % 256};
        setAnswer(QStringLiteral("color"), color.red / 255.0, color.green / 255.0,
                  color.blue / 255.0);
        read_color(m_app.get(), nullptr);
        QVERIFY(waitForResponses(responses + i + 1));
        QCOMPARE(pickedText(), rgb_wert(color));
    }
    QCOMPARE(calls(), before + 100);
}

void DesktopPortalTest::answers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::addColumn<QString>("expected"); // empty: the row keeps its earlier colour
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 0.5 and 0.999 show that the doubles are rounded, not truncated.
    QTest::newRow("colour") << "color" << 0.5 << 0.2 << 0.999 << rgb_wert({128, 51, 255});
    QTest::newRow("black") << "color" << 0.0 << 0.0 << 0.0 << rgb_wert({0, 0, 0});
    QTest::newRow("out of range, clamped")
        << "color" << 1e300 << -1e300 << 1.5 << rgb_wert({255, 0, 255});
    QTest::newRow("below zero, clamped") << "color" << -0.2 << 0.0 << 1.0 << rgb_wert({0, 0, 255});
    QTest::newRow("not a number") << "color" << 0.5 << nan << 0.5 << QString();
    QTest::newRow("infinite") << "color" << inf << 0.5 << 0.5 << QString();
    QTest::newRow("minus infinite") << "color" << 0.5 << 0.5 << -inf << QString();
    QTest::newRow("cancelled") << "cancel" << 0.0 << 0.0 << 0.0 << QString();
    QTest::newRow("backend error") << "error" << 0.0 << 0.0 << 0.0 << QString();
    QTest::newRow("not a colour") << "not a colour" << 0.0 << 0.0 << 0.0 << QString();
}

void DesktopPortalTest::answers()
{
    QFETCH(QString, kind);
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    QFETCH(QString, expected);
    const Rgb earlier{1, 2, 255};
    setAnswer(QStringLiteral("color"), 1 / 255.0, 2 / 255.0, 1);
    const int responses = m_responses;
    read_color(m_app.get(), nullptr);
    QVERIFY(waitForResponses(responses + 1));
    QCOMPARE(pickedText(), rgb_wert(earlier));
    const int before = calls();

    setAnswer(kind, red, green, blue);
    read_color(m_app.get(), nullptr);
    TRY_COMPARE(calls(), before + 1);
    // Once that answer has been taken, f asks again (held here, so the row stays as it is).
    setAnswer(QStringLiteral("late"));
    QVERIFY(pressUntilCalls(before + 2));
    QCOMPARE(pickedText(), expected.isEmpty() ? rgb_wert(earlier) : expected);
}

void DesktopPortalTest::heldKeyWhilePendingAsksOnce()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        QSKIP("wtype types on Wayland only");
    }
    KeyPresses keys(m_app->windowHandle(), Qt::Key_F);
    const int before = calls();
    setAnswer(QStringLiteral("late"), 0.0, 0.5, 1.0);
    // Held well past the compositor's repeat delay (600 ms), then pressed twice more, while the
    // user has not yet chosen. A Shift first brings wtype's keymap, which the window compiles
    // before it can repeat a key.
    QVERIFY(wtype(QStringLiteral("-k Shift_L -s 1000 -P f -s 3000 -p f -s 50 f -s 50 f")
                      .split(QLatin1Char(' '))));
    TRY_COMPARE(keys.presses, 3);
    QVERIFY2(keys.repeats > 0, "the held key was not repeated");
    QCOMPARE(calls(), before + 1);
    QVERIFY(pickedText().isEmpty());

    const int responses = m_responses;
    QVERIFY(QDBusReply<bool>(m_control->call(QStringLiteral("AnswerHeld"))).value());
    QVERIFY(waitForResponses(responses + 1));
    QCOMPARE(pickedText(), rgb_wert({0, 128, 255}));
    setAnswer(QStringLiteral("color"), 1.0, 1.0, 1.0);
    read_color(m_app.get(), nullptr);
    QVERIFY(waitForResponses(responses + 2));
    QCOMPARE(pickedText(), rgb_wert({255, 255, 255}));
    QCOMPARE(calls(), before + 2);
}

void DesktopPortalTest::vanishedPortalLeavesNoPendingPick_data()
{
    QTest::addColumn<bool>("frontend");
    QTest::newRow("frontend ends while the user picks") << true;
    QTest::newRow("backend ends while the user picks") << false;
}

void DesktopPortalTest::vanishedPortalLeavesNoPendingPick()
{
    QFETCH(bool, frontend);
    setAnswer(frontend ? QStringLiteral("late") : QStringLiteral("vanish"));
    const int before = calls();
    read_color(m_app.get(), nullptr);
    if (frontend) {
        TRY_COMPARE(calls(), before + 1);
        m_frontend.kill();
        QVERIFY(m_frontend.waitForFinished(wait_limit_ms()));
        startFrontend();
    } else {
        QVERIFY(m_backend.waitForFinished(wait_limit_ms()));
        startBackend();
    }
    setAnswer(QStringLiteral("color"), 0.0, 1.0, 0.0);
    // f again until the portal answers one (a press while the program still counts the old pick
    // as pending starts nothing), then the row at once.
    const int responses = m_responses;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     read_color(m_app.get(), nullptr);
                     return m_responses > responses;
                 },
                 scaled_ms(10000)),
             "no Response to f once the portal was back");
    QCoreApplication::processEvents();
    QCOMPARE(pickedText(), rgb_wert({0, 255, 0}));
}

// Run on a bus that starts the frontend itself when first called, as a desktop's bus does.
void DesktopPortalTest::frontendStartedByTheCall()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus->activatableServiceNames().value().contains(frontend_service)) {
        QSKIP("the bus does not start the frontend");
    }
    m_frontend.kill();
    QVERIFY(m_frontend.waitForFinished(wait_limit_ms()));
    TRY_VERIFY(!registered(frontend_service));
    setAnswer(QStringLiteral("color"), 0.0, 0.0, 1.0);
    const int responses = m_responses;
    read_color(m_app.get(), nullptr);
    QVERIFY(waitForResponses(responses + 1));
    QCOMPARE(pickedText(), rgb_wert({0, 0, 255}));
}

// Run on an X server, with ZINOBRA_TEST_X_SERVER naming which kind it is.
void DesktopPortalTest::routeOnThisXServer()
{
    const QByteArray server = qgetenv("ZINOBRA_TEST_X_SERVER");
    if (server.isEmpty()) {
        QSKIP("not on an X server");
    }
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    set_root_color({10, 20, 30});
    setAnswer(QStringLiteral("color"), 0.0, 0.0, 1.0);
    const int before = calls();
    const int responses = m_responses;
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")}));
    read_color(m_app.get(), nullptr);
    if (server == "xwayland") {
        QVERIFY(waitForResponses(responses + 1));
        QCOMPARE(pickedText(), rgb_wert({0, 0, 255}));
        QCOMPARE(calls(), before + 1);
    } else {
        QCOMPARE(server, QByteArray("xvfb"));
        TRY_COMPARE(pickedText(), rgb_wert({10, 20, 30}));
        QCOMPARE(calls(), before);
    }
}

QTEST_MAIN(DesktopPortalTest)
#include "tst_desktop_portal.moc"
