// The screen pick on Windows through the program's own reader (GetCursorPos, GetPixel), run
// under Wine: a known colour on the X root window outside Zinobra's window, the real pointer
// there and a real f key press on the X server, as a user would do it; at any Windows display
// scaling, the pixel is the one under the pointer in physical pixels. Runs under
// serve-x-requests.sh, which does on the X server what the test asks for.
#include "platform/win32_pixel.h"
#include "result_rows.h"
#include "test_support.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

// Asks serve-x-requests.sh to do something on the X server; returns whether it was done.
bool x_request(const QString &request)
{
    std::printf("x-request: %s\n", qPrintable(request));
    std::fflush(stdout);
    char answer[16];
    return std::fgets(answer, sizeof answer, stdin) && std::strncmp(answer, "done", 4) == 0;
}

// Whether Windows tells that the pointer is at pos, in physical pixels.
bool pointer_is_at(QPoint pos)
{
    Win32Point pointer{};
    return win32_pointer_position(&pointer) && pointer.x == pos.x() && pointer.y == pos.y();
}

} // namespace

class WindowsPickTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void picksThePixelUnderThePointer_data();
    void picksThePixelUnderThePointer();

  private:
    std::unique_ptr<QMainWindow> m_app;
};

void WindowsPickTest::initTestCase()
{
    // Top right, clear of every spot that the cases point at.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    m_app = start_app({screen.right() - 520, screen.top() + 10});
    QVERIFY(m_app);
}

void WindowsPickTest::cleanupTestCase()
{
    m_app.reset();
}

void WindowsPickTest::picksThePixelUnderThePointer_data()
{
    // In the X server's pixels, which are the physical pixels of Wine's screen.
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("text");

    QTest::newRow("top-left corner") << QPoint(0, 0) << 1 << 2 << 255 << "RGB-Wert: (1, 2, 255)";
    QTest::newRow("left of the window")
        << QPoint(321, 123) << 254 << 1 << 128 << "RGB-Wert: (254, 1, 128)";
    QTest::newRow("bottom-right corner")
        << QPoint(1279, 1023) << 0 << 0 << 0 << "RGB-Wert: (0, 0, 0)";
    QTest::newRow("below the window")
        << QPoint(950, 900) << 255 << 255 << 255 << "RGB-Wert: (255, 255, 255)";
}

void WindowsPickTest::picksThePixelUnderThePointer()
{
    QFETCH(QPoint, pos);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, text);
    const QRect frame = m_app->frameGeometry();
    const qreal scale = m_app->devicePixelRatioF();
    QVERIFY(!QRect(frame.topLeft() * scale, frame.size() * scale).contains(pos));

    QVERIFY(x_request(QStringLiteral("root-color %1 %2 %3").arg(red).arg(green).arg(blue)));
    // The pointer comes from a blank spot of the window, so a stale pointer position would
    // read the window's background. Wine takes the position from the motion events of its
    // windows, which it reads from the X server whenever the program looks for messages, and
    // asks the X server only when the last of these is more than 100 ms old; a user's hand is
    // never faster than that. So f comes once Windows reports the new position with every
    // event so far taken in.
    const QPoint blank = m_app->centralWidget()->mapToGlobal(QPoint(400, 200)) * scale;
    QVERIFY(x_request(QStringLiteral("pointer %1 %2").arg(blank.x()).arg(blank.y())));
    QVERIFY(x_request(QStringLiteral("pointer %1 %2").arg(pos.x()).arg(pos.y())));
    TRY_VERIFY((QCoreApplication::processEvents(), pointer_is_at(pos)));
    QVERIFY(x_request(QStringLiteral("key f")));

    TRY_COMPARE(label_text(m_app.get(), screen_pick_row.text_name), text);
    const auto *swatch = m_app->findChild<QLabel *>(QLatin1String(screen_pick_row.swatch_name));
    QVERIFY(swatch);
    QCOMPARE(swatch->palette().color(QPalette::Window), QColor(red, green, blue));
    QVERIFY(m_app->isActiveWindow());
}

QTEST_MAIN(WindowsPickTest)
#include "tst_windows_pick.moc"
