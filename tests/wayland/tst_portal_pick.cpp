// The portal route against a stand-in for the portal's frontend (fake_portal) on a private
// session bus, for what the real frontend (tst_desktop_portal) never does: answer before its
// reply, answer on a path of its own, send results of another shape; and for no portal at all.
// No X server: the portal is the only way to a pixel here. Each check asks the stand-in how often
// it was called and waits for it to have answered (it says so on the bus), then looks at the row
// at once: a pick that misses its answer, or that never asks, fails within seconds, not after a
// wait for the row in every case.
#include "main_window.h"
#include "platform/screen_portal.h"
#include "screen_pick.h"
#include "test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTest>

#include <memory>

class PortalPickTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void eachPickHasATokenOfItsOwn();
    void noPortal();

  public slots:
    void onAnswered(uint calls) { m_answered = calls; }

  private:
    static bool portalRegistered();
    // Whether the stand-in has been called that many times and has answered them (waited for),
    // once the program has taken what has come in by then; says what went wrong where not.
    [[nodiscard]] bool waitForAnswers(uint calls);
    void startPortal(const QString &kind);
    QString pickedText() const { return label_text(m_app.get(), "text2"); }

    std::unique_ptr<QMainWindow> m_app;
    QProcess m_portal;
    uint m_answered = 0;
};

void PortalPickTest::init()
{
    m_app.reset(build_app());
    m_app->show();
    m_answered = 0;
    QVERIFY(QDBusConnection::sessionBus().connect(
        QString(), QStringLiteral("/org/example/zinobra/Portal"),
        QStringLiteral("org.example.zinobra.Portal"), QStringLiteral("Answered"), this,
        SLOT(onAnswered(uint))));
}

bool PortalPickTest::waitForAnswers(uint calls)
{
    // The program's calls went out on this connection before this one, and reach the stand-in
    // first.
    const QDBusReply<uint> asked = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                       QStringLiteral("/org/example/zinobra/Portal"),
                                       QStringLiteral("org.example.zinobra.Portal"),
                                       QStringLiteral("Calls")),
        QDBus::Block, wait_limit_ms());
    if (!asked.isValid() || asked.value() != calls) {
        qWarning(
            "the portal was called %s times, not %u",
            qPrintable(asked.isValid() ? QString::number(asked.value()) : asked.error().message()),
            calls);
        return false;
    }
    if (!QTest::qWaitFor([&] { return m_answered >= calls; }, wait_limit_ms())) {
        qWarning("the portal answered %u calls, not %u", m_answered, calls);
        return false;
    }
    // The answer came before the stand-in's word of it, on the same connection.
    QCoreApplication::processEvents();
    return true;
}

void PortalPickTest::cleanup()
{
    QDBusConnection::sessionBus().disconnect(
        QString(), QStringLiteral("/org/example/zinobra/Portal"),
        QStringLiteral("org.example.zinobra.Portal"), QStringLiteral("Answered"), this,
        SLOT(onAnswered(uint)));
    m_portal.kill();
    m_portal.waitForFinished(wait_limit_ms());
    TRY_VERIFY(!portalRegistered());
    m_app.reset();
}

bool PortalPickTest::portalRegistered()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.portal.Desktop"));
}

void PortalPickTest::startPortal(const QString &kind)
{
    m_portal.setProcessChannelMode(QProcess::ForwardedChannels);
    m_portal.start(QStringLiteral(FAKE_PORTAL), {kind});
    QVERIFY(m_portal.waitForStarted(wait_limit_ms()));
    TRY_VERIFY(portalRegistered());
}

void PortalPickTest::answers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected"); // empty: the answer changes nothing
    QTest::addColumn<QColor>("swatch");
    // 0.5 and 0.999 show that the doubles are rounded, not truncated.
    QTest::newRow("answer before the reply") << "before-reply"
                                             << "RGB-Wert: (128, 51, 255)" << QColor(128, 51, 255);
    QTest::newRow("answer on the portal's own path")
        << "moved"
        << "RGB-Wert: (0, 255, 128)" << QColor(0, 255, 128);
    QTest::newRow("no color key") << "no-color" << QString() << QColor();
    QTest::newRow("a key beside color") << "extra-key" << QString() << QColor();
    QTest::newRow("two doubles") << "two-doubles" << QString() << QColor();
    QTest::newRow("integers") << "integers" << QString() << QColor();
    QTest::newRow("a string") << "string" << QString() << QColor();
    QTest::newRow("a Response without results") << "short-response" << QString() << QColor();
}

void PortalPickTest::answers()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QFETCH(QColor, swatch);
    startPortal(kind);

    read_color(m_app.get(), nullptr);
    QVERIFY(waitForAnswers(1));
    if (!expected.isEmpty()) {
        QCOMPARE(pickedText(), expected);
        QCOMPARE(
            m_app->findChild<QLabel *>(QStringLiteral("text1"))->palette().color(QPalette::Window),
            swatch);
        return;
    }
    // Once the answer has been taken, f asks anew and gets green: the first thing the row shows.
    QCOMPARE(pickedText(), QString());
    read_color(m_app.get(), nullptr);
    QVERIFY(waitForAnswers(2));
    QCOMPARE(pickedText(), rgb_wert({0, 255, 0}));
}

void PortalPickTest::eachPickHasATokenOfItsOwn()
{
    // The stand-in answers each call anew, and refuses a handle_token sent before.
    startPortal(QStringLiteral("counting"));
    for (int call = 1; call <= 3; ++call) {
        read_color(m_app.get(), nullptr);
        QVERIFY(waitForAnswers(call));
        QCOMPARE(pickedText(), rgb_wert({0, 0, call}));
    }
}

void PortalPickTest::noPortal()
{
    // The call fails at once: there is no portal on the bus. That bus call goes out after the
    // pick's own, on the same connection, so the bus has turned the pick away by its answer.
    read_color(m_app.get(), nullptr);
    QVERIFY(!portalRegistered());
    QCoreApplication::processEvents();
    QVERIFY(pickedText().isEmpty());

    // A portal that answers comes up later: the failed call has ended, so f now asks it and
    // shows its colour.
    startPortal(QStringLiteral("green"));
    read_color(m_app.get(), nullptr);
    QVERIFY(waitForAnswers(1));
    QCOMPARE(pickedText(), rgb_wert({0, 255, 0}));
}

QTEST_MAIN(PortalPickTest)
#include "tst_portal_pick.moc"
