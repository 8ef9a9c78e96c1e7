// Zinobra on a real desktop, used as a user uses it: the built program, started as a program is
// started there, the desktop's own colour picker, its own frame and its own keys. Run in a
// desktop rig (with-gnome.sh, ...), which names its input tool in ZINOBRA_DESKTOP_INPUT (pointer
// X Y, click, double-click, key KEYSYM, maximize-key) and its screenshot tool in
// ZINOBRA_DESKTOP_SCREENSHOT. Behind Zinobra this test shows a full-screen window whose every
// pixel differs from its neighbours, so a pick of the wrong pixel shows.
#include "result_rows.h"
#include "test_support.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace
{

// The colour that the pattern shows at screen position (x, y).
QRgb pattern_at(int x, int y)
{
    return qRgb(x % 256, y % 256, 77);
}

// The full-screen pattern. It takes no input, so clicks on it reach what lies below.
class Pattern : public QRasterWindow
{
  protected:
    void paintEvent(QPaintEvent *) override
    {
        QImage image(size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                line[x] = pattern_at(x, y);
            }
        }
        QPainter(this).drawImage(0, 0, image);
    }
};

// The whole screen as the compositor shows it; a null image when the tool failed.
QImage screenshot()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    if (!run_tool(qEnvironmentVariable("ZINOBRA_DESKTOP_SCREENSHOT"), {file})) {
        return {};
    }
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

bool shows_pattern(const QImage &screen, QPoint at)
{
    return screen.valid(at) && screen.pixel(at) == pattern_at(at.x(), at.y());
}

// The top-left corner of the screen-pick row's swatch when it shows colour, found as a block of
// that colour as large as a swatch at least (the pattern has each colour in single pixels).
std::optional<QPoint> swatch_of(const QImage &screen, QRgb colour)
{
    const QSize block(60, 10);
    for (int y = 1; y + block.height() < screen.height(); ++y) {
        for (int x = 1; x + block.width() < screen.width(); ++x) {
            if (screen.pixel(x, y) == colour && screen.pixel(x - 1, y) != colour &&
                screen.pixel(x, y - 1) != colour &&
                screen.pixel(x + block.width(), y + block.height()) == colour &&
                screen.pixel(x + block.width(), y) == colour &&
                screen.pixel(x, y + block.height()) == colour) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

// The desktop's own strip at the top of the screen (a panel and its clock), which changes on its
// own: left out wherever the test looks for a change.
constexpr int desktop_strip = 40;

// Pixels that differ between two pictures of the same scene: KWin paints the outermost pixel of
// each rounded top corner of an XWayland window's frame a shade darker at every repaint.
constexpr int repainted_corners = 2;

// Whether two pictures differ in more pixels than those.
bool differ_visibly(const QImage &one, const QImage &other)
{
    if (one.size() != other.size()) {
        return true;
    }
    int count = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (one.pixel(x, y) != other.pixel(x, y) && ++count > repainted_corners) {
                return true;
            }
        }
    }
    return false;
}

// Where two screens differ within area, the desktop's strip left out.
bool differ(const QImage &one, const QImage &other, const QRect &area)
{
    const QRect rect =
        area.intersected(one.rect())
            .intersected(QRect(0, desktop_strip, one.width(), one.height() - desktop_strip));
    return differ_visibly(one.copy(rect), other.copy(rect));
}

// Whether at least many pixels below the desktop's strip are not the pattern's.
bool covered(const QImage &screen, int many)
{
    int count = 0;
    for (int y = desktop_strip; y < screen.height(); y += 2) {
        for (int x = 0; x < screen.width(); x += 2) {
            count += screen.pixel(x, y) != pattern_at(x, y) ? 4 : 0;
        }
    }
    return count >= many;
}

bool near(QRgb one, QRgb other)
{
    return qAbs(qRed(one) - qRed(other)) + qAbs(qGreen(one) - qGreen(other)) +
               qAbs(qBlue(one) - qBlue(other)) <
           30;
}

// The buttons at the right end of a title bar, right to left: each a run of columns in the
// band of rows that hold something other than the title bar's own colour, wider than a line of
// the frame.
QList<QRect> title_buttons(const QImage &screen, const QRect &band)
{
    QList<QRect> buttons;
    const QRgb background = screen.pixel(band.left(), band.center().y());
    int gap = 0;
    for (int x = band.right(); x >= band.left(); --x) {
        bool ink = false;
        for (int y = band.top(); y <= band.bottom() && !ink; ++y) {
            ink = !near(screen.pixel(x, y), background);
        }
        if (ink) {
            if (buttons.isEmpty() || gap > 2) {
                buttons.append(QRect(x, band.top(), 1, band.height()));
            } else {
                buttons.last().setLeft(x);
            }
            gap = 0;
        } else {
            ++gap;
        }
    }
    buttons.removeIf([](const QRect &button) { return button.width() < 5; });
    return buttons;
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickShowsThePixel_data();
    void pickShowsThePixel();
    void escapeLeavesTheRow();
    void fixedWindow_data();
    void fixedWindow();
    void heldKeyOpensOnePicker();

  private:
    bool input(const QString &verb, const QStringList &arguments = {});
    bool pointer(QPoint at);
    // Places the pointer on at, presses f and waits for the desktop's picker; m_before is the
    // screen before.
    void openPicker(QPoint at);
    // Clicks the pixel there in the desktop's picker, whereupon the screen-pick row's swatch
    // must show exactly that pixel. Sets m_inner.
    void pick(QPoint at);
    // A point of the pattern, at or a little off from wanted, away from Zinobra's window.
    QPoint patternPoint(QPoint wanted) const;
    // Zinobra's window and frame as they stand, the desktop seen through them made black.
    QImage windowImage(const QImage &screen) const;
    // The middle row of the title bar above the menu bar, in screen coordinates.
    int titleBarMiddle() const;

    Pattern m_pattern;
    QProcess m_zinobra;
    QImage m_screen;
    QImage m_before;
    // Zinobra's inner area (below its menu bar), in screen coordinates, as the last pick found it.
    QRect m_inner;
    QPoint m_picked;
    int m_menuBarHeight = 0;

    // On X11, where Zinobra reads the X server itself, with no picker: f shows the pixel under
    // the pointer at once.
  private slots:
    void pickOnX11ShowsThePixel_data();
    void pickOnX11ShowsThePixel();
    void fixedWindowOnX11_data();
    void fixedWindowOnX11();

  private:
    // Places the pointer on at and presses f, whereupon the screen-pick row's swatch, where
    // the last pick found it, must show expected.
    void pickOnX11(QPoint at, QRgb expected);
};

void DesktopTest::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("ZINOBRA_DESKTOP_INPUT") &&
                 !qEnvironmentVariableIsEmpty("ZINOBRA_DESKTOP_SCREENSHOT"),
             "run in a desktop rig");
    m_pattern.setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    m_pattern.showFullScreen();
    TRY_VERIFY(shows_pattern(screenshot(), QPoint(1000, 700)));
    // Zinobra's menu bar, as this Qt and style make it.
    QMenuBar menuBar;
    menuBar.addMenu(QStringLiteral("Datei"));
    m_menuBarHeight = menuBar.sizeHint().height();
}

void DesktopTest::init()
{
    m_inner = QRect();
    // Started as a desktop starts a program, with no arguments, over the pattern, and drawn as
    // there: without the test's own setting that keeps EGL out of it (Qt 6.4 draws its own frame
    // only with a buffer integration).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"));
    m_zinobra.setProcessEnvironment(environment);
    m_zinobra.setProcessChannelMode(QProcess::ForwardedChannels);
    m_zinobra.start(QStringLiteral(ZINOBRA_EXECUTABLE), {});
    QVERIFY(m_zinobra.waitForStarted(wait_limit_ms()));
    TRY_VERIFY(covered(m_screen = screenshot(), 300 * 300));
    // Its first pick finds its window.
    pick(patternPoint(QPoint(1150, 700)));
}

// A helper's failure ends the test function that called it too.
#define CHECKED(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed()) {                                                          \
            return;                                                                                \
        }                                                                                          \
    } while (false)

void DesktopTest::cleanup()
{
    if (m_zinobra.state() != QProcess::NotRunning) {
        m_zinobra.terminate();
        if (!m_zinobra.waitForFinished(wait_limit_ms())) {
            m_zinobra.kill();
            m_zinobra.waitForFinished(wait_limit_ms());
        }
    }
}

bool DesktopTest::input(const QString &verb, const QStringList &arguments)
{
    return run_tool(qEnvironmentVariable("ZINOBRA_DESKTOP_INPUT"), QStringList{verb} + arguments)
        .has_value();
}

bool DesktopTest::pointer(QPoint at)
{
    return input(QStringLiteral("pointer"), {QString::number(at.x()), QString::number(at.y())});
}

QPoint DesktopTest::patternPoint(QPoint wanted) const
{
    for (int step = 0; step < 40; ++step) {
        const QPoint at = wanted + QPoint(step * 7, -step * 3);
        if (at.y() >= desktop_strip && shows_pattern(m_screen, at) &&
            !m_inner.adjusted(-80, -140, 80, 80).contains(at)) {
            return at;
        }
    }
    return wanted;
}

void DesktopTest::openPicker(QPoint at)
{
    QVERIFY(pointer(at));
    m_before = screenshot();
    QVERIFY(input(QStringLiteral("key"), {QStringLiteral("f")}));
    // The picker shows: it draws beside the pointer, or takes the focus from Zinobra's window,
    // whose frame then shows it (before its window is known: anywhere).
    const QRect pointerArea(at - QPoint(40, 40), QSize(80, 80));
    const QRect frameArea =
        m_inner.isNull() ? m_before.rect() : m_inner.adjusted(-40, -100, 40, 40);
    TRY_VERIFY((m_screen = screenshot(),
                differ(m_screen, m_before, pointerArea) || differ(m_screen, m_before, frameArea)));
}

void DesktopTest::pick(QPoint at)
{
    CHECKED(openPicker(at));
    const QRgb expected = pattern_at(at.x(), at.y());
    QVERIFY(input(QStringLiteral("click")));
    std::optional<QPoint> swatch;
    QVERIFY2(
        QTest::qWaitFor(
            [&] { return (swatch = swatch_of(m_screen = screenshot(), expected)).has_value(); },
            wait_limit_ms()),
        qPrintable(QStringLiteral("no swatch of #%1 after a pick at %2, %3")
                       .arg(expected & 0xffffff, 6, 16, QLatin1Char('0'))
                       .arg(at.x())
                       .arg(at.y())));
    m_inner = QRect(*swatch - screen_pick_row.swatch_pos, QSize(500, 400));
    m_picked = at;
}

void DesktopTest::pickShowsThePixel_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("right of the window") << QPoint(1150, 400);
    QTest::newRow("below the window") << QPoint(300, 750);
}

void DesktopTest::pickShowsThePixel()
{
    QFETCH(QPoint, at);
    pick(patternPoint(at));
}

void DesktopTest::escapeLeavesTheRow()
{
    const QImage window = windowImage(m_screen);
    CHECKED(openPicker(patternPoint(QPoint(1000, 500))));
    QVERIFY(input(QStringLiteral("key"), {QStringLiteral("Escape")}));
    // The picker goes, and Zinobra's window is as it was, the row included.
    TRY_VERIFY((m_screen = screenshot(), !differ(m_screen, m_before, m_screen.rect())));
    QVERIFY(!differ_visibly(windowImage(m_screen), window));
    // The next f picks.
    pick(patternPoint(QPoint(700, 720)));
}

void DesktopTest::fixedWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("maximize button") << "maximize button";
    QTest::newRow("title-bar double-click") << "double-click";
    QTest::newRow("maximize key") << "maximize-key";
}

QImage DesktopTest::windowImage(const QImage &screen) const
{
    const QRect around = m_inner.adjusted(-40, -100, 40, 40);
    QImage image(around.size(), QImage::Format_RGB32);
    for (int y = 0; y < around.height(); ++y) {
        for (int x = 0; x < around.width(); ++x) {
            const QPoint at = around.topLeft() + QPoint(x, y);
            image.setPixel(x, y,
                           shows_pattern(screen, at) || !screen.valid(at) ? qRgb(0, 0, 0)
                                                                          : screen.pixel(at));
        }
    }
    return image;
}

int DesktopTest::titleBarMiddle() const
{
    // The frame's top: going up from the menu bar, left of the title, the first row that is not
    // the title bar's (where the desktop shows through, or a shadow that the frame casts on it).
    const int x = m_inner.left() + 120;
    const int bottom = m_inner.top() - m_menuBarHeight;
    int top = bottom;
    while (top > 0 && !shows_pattern(m_screen, QPoint(x, top - 1)) &&
           near(m_screen.pixel(x, top - 1), m_screen.pixel(x, top))) {
        --top;
    }
    return (top + bottom) / 2;
}

void DesktopTest::fixedWindow()
{
    QFETCH(QString, action);
    const QImage window = windowImage(m_screen);
    const QPoint picked = m_picked;
    const int title = titleBarMiddle();
    if (action == QLatin1String("maximize button")) {
        // Left of the close button at the right end, past the title in the middle, between
        // close and minimize; KDE's frame of a window that cannot be maximized has just these
        // two, GNOME's default the close button alone.
        const QList<QRect> buttons =
            title_buttons(m_screen, QRect(m_inner.left() + 330, title - 8, 170, 17));
        if (buttons.size() < 3) {
            qInfo("no maximize button");
        } else {
            QVERIFY(pointer(buttons.at(1).center()));
            QVERIFY(input(QStringLiteral("click")));
        }
    } else if (action == QLatin1String("double-click")) {
        QVERIFY(pointer(QPoint(m_inner.left() + 120, title)));
        QVERIFY(input(QStringLiteral("double-click")));
    } else {
        QVERIFY(input(QStringLiteral("maximize-key")));
    }
    // Once Zinobra has taken a pick after it (of the pixel it shows), the window is as it was:
    // the same size, and every row painted.
    CHECKED(pick(picked));
    QImage after;
    TRY_VERIFY(
        (after = windowImage(screenshot()), !differ_visibly(after, windowImage(screenshot()))));
    QVERIFY(!differ_visibly(after, window));
}

void DesktopTest::pickOnX11(QPoint at, QRgb expected)
{
    QVERIFY(pointer(at));
    QVERIFY(input(QStringLiteral("key"), {QStringLiteral("f")}));
    std::optional<QPoint> swatch;
    QVERIFY2(
        QTest::qWaitFor(
            [&] { return (swatch = swatch_of(m_screen = screenshot(), expected)).has_value(); },
            wait_limit_ms()),
        qPrintable(QStringLiteral("no swatch of #%1 after f at %2, %3")
                       .arg(expected & 0xffffff, 6, 16, QLatin1Char('0'))
                       .arg(at.x())
                       .arg(at.y())));
    QCOMPARE(*swatch, m_inner.topLeft() + screen_pick_row.swatch_pos);
    m_picked = at;
}

void DesktopTest::pickOnX11ShowsThePixel_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("right of the window") << QPoint(1150, 400);
    QTest::newRow("below the window") << QPoint(300, 750);
}

void DesktopTest::pickOnX11ShowsThePixel()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        QSKIP("on X11 alone: XWayland's root window does not hold the desktop's pixels");
    }
    QFETCH(QPoint, at);
    const QPoint point = patternPoint(at);
    // The pixel as the window manager shows it, taken while the pointer (which its screenshots
    // show) is still at the last pick, far off.
    QVERIFY2(!QRect(m_picked - QPoint(40, 40), QSize(80, 80)).contains(point),
             "the pick point lies under the pointer");
    const QImage shown = screenshot();
    QVERIFY(shown.valid(point));
    QCOMPARE(shown.pixel(point), pattern_at(point.x(), point.y()));
    pickOnX11(point, shown.pixel(point));
}

void DesktopTest::fixedWindowOnX11_data()
{
    fixedWindow_data();
}

// fixedWindow's tries, each followed by picks that change the screen-pick row on X11 too, where
// a pick needs no picker: one of another pixel, then one of the pixel picked before.
void DesktopTest::fixedWindowOnX11()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        QSKIP("on X11 alone: XWayland's root window does not hold the desktop's pixels");
    }
    QFETCH(QString, action);
    const QImage window = windowImage(m_screen);
    const QPoint picked = m_picked;
    const int title = titleBarMiddle();
    if (action == QLatin1String("maximize button")) {
        // KDE's frame of a window that cannot be maximized has just close and minimize.
        const QList<QRect> buttons =
            title_buttons(m_screen, QRect(m_inner.left() + 330, title - 8, 170, 17));
        if (buttons.size() < 3) {
            qInfo("no maximize button");
        } else {
            QVERIFY(pointer(buttons.at(1).center()));
            QVERIFY(input(QStringLiteral("click")));
        }
    } else if (action == QLatin1String("double-click")) {
        QVERIFY(pointer(QPoint(m_inner.left() + 120, title)));
        QVERIFY(input(QStringLiteral("double-click")));
    } else {
        QVERIFY(input(QStringLiteral("maximize-key")));
    }
    const QPoint other = patternPoint(picked + QPoint(0, -40));
    QVERIFY(other != picked);
    CHECKED(pickOnX11(other, pattern_at(other.x(), other.y())));
    CHECKED(pickOnX11(picked, pattern_at(picked.x(), picked.y())));
    QImage after;
    TRY_VERIFY(
        (after = windowImage(screenshot()), !differ_visibly(after, windowImage(screenshot()))));
    QVERIFY(!differ_visibly(after, window));
}

// A held f, repeated by the window while the portal's picker is on its way, asks for one picker:
// each call of the portal's picker is answered before the next (ZINOBRA_DESKTOP_PICKS tells, and
// the input tool's hold KEYSYM holds a key), and once the picker is gone, f picks again.
void DesktopTest::heldKeyOpensOnePicker()
{
    const QString picks = qEnvironmentVariable("ZINOBRA_DESKTOP_PICKS");
    if (picks.isEmpty()) {
        QSKIP("the rig tells nothing of the portal's calls");
    }
    const QPoint at = patternPoint(QPoint(1000, 500));
    QVERIFY(pointer(at));
    m_before = screenshot();
    QVERIFY(input(QStringLiteral("hold"), {QStringLiteral("f")}));
    // The picker, still there after the key is up.
    TRY_VERIFY((m_screen = screenshot(), differ(m_screen, m_before, m_screen.rect())));
    QVERIFY(input(QStringLiteral("key"), {QStringLiteral("Escape")}));
    TRY_VERIFY((m_screen = screenshot(), !differ(m_screen, m_before, m_screen.rect())));
    CHECKED(pick(patternPoint(QPoint(700, 720))));
    // The first pick, the held f's and this one, each answered, and no more.
    QByteArray calls;
    const auto settled = [&] {
        calls = run_tool(picks, {}).value_or("?").trimmed();
        const QList<QByteArray> counts = calls.split(' ');
        return calls == "overlap" ||
               (counts.size() == 2 && counts.at(0).toInt() >= 3 && counts.at(0) == counts.at(1));
    };
    TRY_VERIFY(settled());
    QCOMPARE(calls, QByteArray("3 3"));
}

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
