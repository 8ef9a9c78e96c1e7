// The f key where the desktop's portal picks the pixel (Wayland), against a stand-in portal on
// a private session bus. No X server: the portal is the only way to a pixel here.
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
    void noPortal();

  private:
    void startPortal(const QStringList &mode);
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
    m_portal.waitForFinished();
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QTRY_VERIFY(!bus->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")));
    m_app.reset();
}

void PortalPickTest::startPortal(const QStringList &mode)
{
    m_portal.setProcessChannelMode(QProcess::ForwardedChannels);
    m_portal.start(QStringLiteral(FAKE_PORTAL), mode);
    QVERIFY(m_portal.waitForStarted());
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QTRY_VERIFY(bus->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")));
}

void PortalPickTest::answers_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QColor>("swatch");
    // 0.5 and 0.999 show that the doubles are rounded, not truncated.
    QTest::newRow("colour") << QStringList{"color", "0.5", "0.2", "0.999"}
                            << "RGB-Wert: (128, 51, 255)" << QColor(128, 51, 255);
    QTest::newRow("black") << QStringList{"color", "0", "0", "0"} << "RGB-Wert: (0, 0, 0)"
                           << QColor(0, 0, 0);
    QTest::newRow("answer on the portal's own path")
        << QStringList{"moved", "1", "0.00392156862745098", "0.5019607843137255"}
        << "RGB-Wert: (255, 1, 128)" << QColor(255, 1, 128);
    QTest::newRow("cancelled") << QStringList{"cancel"} << QString() << QColor();
    QTest::newRow("no answer") << QStringList{"silent"} << QString() << QColor();
}

void PortalPickTest::answers()
{
    QFETCH(QStringList, mode);
    QFETCH(QString, expected);
    QFETCH(QColor, swatch);
    startPortal(mode);

    read_color(m_app.get(), nullptr);
    if (expected.isEmpty()) {
        QTest::qWait(500);
        QVERIFY(!m_app->findChild<QLabel *>(QStringLiteral("text1")));
        QVERIFY(pickedText().isEmpty());
        return;
    }
    QTRY_COMPARE(pickedText(), expected);
    QCOMPARE(m_app->findChild<QLabel *>(QStringLiteral("text1"))->palette().color(QPalette::Window),
             swatch);
}

void PortalPickTest::noPortal()
{
    read_color(m_app.get(), nullptr);
    read_color(m_app.get(), nullptr);
    QTest::qWait(300);
    QVERIFY(pickedText().isEmpty());
}

QTEST_MAIN(PortalPickTest)
#include "tst_portal_pick.moc"
