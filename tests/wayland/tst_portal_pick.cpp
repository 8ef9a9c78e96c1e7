// The portal route against a stand-in for the portal's frontend (fake_portal) on a private
// session bus, for what the real frontend (tst_desktop_portal) never does: answer before its
// reply, answer on a path of its own, send results of another shape; and for no portal at all.
// No X server: the portal is the only way to a pixel here.
#include "main_window.h"
#include "platform/screen_portal.h"
#include "screen_pick.h"
#include "test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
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

  private:
    static bool portalRegistered();
    void startPortal(const QString &kind);
    QString pickedText() const { return label_text(m_app.get(), "text2"); }

    std::unique_ptr<QMainWindow> m_app;
    QProcess m_portal;
};

void PortalPickTest::init()
{
    m_app.reset(build_app());
    m_app->show();
}

void PortalPickTest::cleanup()
{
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
    if (!expected.isEmpty()) {
        TRY_COMPARE(pickedText(), expected);
        QCOMPARE(
            m_app->findChild<QLabel *>(QStringLiteral("text1"))->palette().color(QPalette::Window),
            swatch);
        return;
    }
    // Once the answer has been taken, f asks anew and gets green: the first thing the row shows.
    TRY_VERIFY((read_color(m_app.get(), nullptr), !pickedText().isEmpty()));
    QCOMPARE(pickedText(), rgb_wert({0, 255, 0}));
}

void PortalPickTest::eachPickHasATokenOfItsOwn()
{
    // The stand-in answers each call anew, and refuses a handle_token sent before.
    startPortal(QStringLiteral("counting"));
    for (int call = 1; call <= 3; ++call) {
        read_color(m_app.get(), nullptr);
        TRY_COMPARE(pickedText(), rgb_wert({0, 0, call}));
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
    TRY_VERIFY((read_color(m_app.get(), nullptr), !pickedText().isEmpty()));
    QCOMPARE(pickedText(), rgb_wert({0, 255, 0}));
}

QTEST_MAIN(PortalPickTest)
#include "tst_portal_pick.moc"
