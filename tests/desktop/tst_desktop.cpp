// Zinobra on a real desktop, used as a user uses it: the built program, started as a program is
// started there, the desktop's own colour picker, its own frame and its own keys. Run in a
// desktop rig (with-gnome.sh, ...), which names its screenshot tool (writes the screen as the
// compositor shows it to the PNG file it is given) in ZINOBRA_DESKTOP_SCREENSHOT, and its input
// tool in ZINOBRA_DESKTOP_INPUT, whose verbs each return once the desktop has taken them:
//   pointer X Y    the pointer to that screen position
//   click          a left click where the pointer is
//   double-click   a left double-click there, both clicks sent in one go, with no more rest than
//                  the desktop needs; it prints two whole numbers: the milliseconds from before
//                  its first press to after its last release was taken (at least as long as the
//                  desktop saw it), and the desktop's own double-click interval in milliseconds
//   key KEYSYM     a press and release of the key that types that X keysym
//   maximize-key   the desktop's own shortcut that maximizes the focused window
//   focused        prints the title of the window that has the keyboard (an empty line: none),
//                  as the desktop itself tells it; "?" where the rig has no way to ask
// Behind Zinobra this test shows a full-screen window whose every pixel differs from its
// neighbours, so a pick of the wrong pixel shows. Run with ZINOBRA_DESKTOP_CONTROL="X Y", the
// test's program shows the control window instead (see fixedWindow). A rig whose Xwayland frames
// are drawn by a program of their own names it in ZINOBRA_DESKTOP_FRAMES_PROGRAM. On X11 without
// Wayland, Zinobra reads the screen itself: there a pick is f alone.
#include "result_rows.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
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

// The colour of the control window, which the pattern never shows (its blue is always 77).
constexpr QRgb control_colour = qRgb(40, 160, 220);
constexpr QSize control_size(320, 200);

// The control window: a resizable, decorated top-level window of one colour, shown normal at the
// position given (where the window system lets a program place its windows). It is a program of
// its own, drawn as Zinobra is drawn (the test's own windows draw without a buffer integration,
// and Qt 6.4 draws no frame then).
class Control : public QRasterWindow
{
  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(control_colour));
    }
};

int control_main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList at = qEnvironmentVariable("ZINOBRA_DESKTOP_CONTROL").split(QLatin1Char(' '));
    Control control;
    control.setTitle(QStringLiteral("Kontrolle"));
    control.resize(control_size);
    if (at.size() == 2) {
        control.setPosition(at.at(0).toInt(), at.at(1).toInt());
    }
    control.showNormal();
    return QGuiApplication::exec();
}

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

bool near(QRgb one, QRgb other)
{
    return qAbs(qRed(one) - qRed(other)) + qAbs(qGreen(one) - qGreen(other)) +
               qAbs(qBlue(one) - qBlue(other)) <
           30;
}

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

// Whether two pictures of a window look the same: as differ_visibly, but the shades of a frame's
// rounded corners over what lies below may come out a little different at each repaint.
bool look_alike(const QImage &one, const QImage &other)
{
    if (one.size() != other.size()) {
        return false;
    }
    int count = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (!near(one.pixel(x, y), other.pixel(x, y)) && ++count > repainted_corners) {
                return false;
            }
        }
    }
    return true;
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

// Where the screen shows something other than the pattern below the desktop's strip (its
// bounding box): the windows over it.
QRect windows_on(const QImage &screen)
{
    QRect found;
    for (int y = desktop_strip; y < screen.height(); y += 2) {
        for (int x = 0; x < screen.width(); x += 2) {
            if (screen.pixel(x, y) != pattern_at(x, y)) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

// Whether what is not the pattern below the desktop's strip shows a drawn window, not one flat
// block: a window that the desktop shows as an empty buffer.
bool drawn(const QImage &screen)
{
    QHash<QRgb, int> counts;
    int all = 0;
    for (int y = desktop_strip; y < screen.height(); y += 2) {
        for (int x = 0; x < screen.width(); x += 2) {
            if (screen.pixel(x, y) != pattern_at(x, y)) {
                ++counts[screen.pixel(x, y)];
                ++all;
            }
        }
    }
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return most != counts.cend() && *most < all * 98 / 100;
}

// The buttons at the right end of a title bar, right to left: each a run of columns in the
// band of rows that hold something other than the title bar's own colour (the most frequent one
// in the band's middle row: a title in the middle, as labwc draws it, may reach into the band),
// wider than a line of the frame.
QList<QRect> title_buttons(const QImage &screen, const QRect &band)
{
    QList<QRect> buttons;
    if (band.isEmpty()) {
        return buttons;
    }
    QHash<QRgb, int> counts;
    for (int x = band.left(); x <= band.right(); ++x) {
        ++counts[screen.pixel(x, band.center().y())];
    }
    const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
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

// Where the screen shows the control window's colour (its bounding box); null where nowhere.
QRect control_on(const QImage &screen)
{
    QRect found;
    for (int y = desktop_strip; y < screen.height(); y += 2) {
        for (int x = 0; x < screen.width(); x += 2) {
            if (screen.pixel(x, y) == control_colour) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

// Whether the control window fills the screen below the desktop's strip, as maximized; a frame's
// title bar and thin borders may remain.
bool fills_screen(const QRect &control, const QImage &screen)
{
    return control.width() >= screen.width() - 20 && control.bottom() >= screen.height() - 20 &&
           control.top() <= desktop_strip + 80;
}

// The middle row of a title bar above a window's inner area that starts at (x, top): going up,
// the first row that is not the title bar's (where the desktop shows through, or a shadow that
// the frame casts on it).
int title_bar_middle(const QImage &screen, int x, int bottom)
{
    int top = bottom;
    while (top > 0 && !shows_pattern(screen, QPoint(x, top - 1)) &&
           near(screen.pixel(x, top - 1), screen.pixel(x, top))) {
        --top;
    }
    return (top + bottom) / 2;
}

// The middle row of the title bar above a window's area that starts at row top, at column x:
// above a line or two of the frame that may part the title bar from the area, or none (labwc's
// title bar and Zinobra's menu bar below it differ too little for title_bar_middle to part them).
int title_above(const QImage &screen, int x, int top)
{
    int title = top;
    for (int line = 0; line <= 4; ++line) {
        const int bottom = top - line;
        const int middle = title_bar_middle(screen, x, bottom);
        if (bottom - middle > top - title) {
            title = middle;
        }
    }
    return title;
}

// The middle row of the control window's title bar.
int control_title(const QImage &screen, const QRect &inner)
{
    return title_above(screen, inner.left() + 80, inner.top());
}

// The band of a title bar where the buttons at its right end lie, for a window whose inner area
// is inner: past the title in the middle.
QRect button_band(const QRect &inner, int title)
{
    return QRect(inner.right() - 170, title - 8, 170, 17);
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
    void lateFrames();
    void escapeLeavesTheRow();
    void fixedWindow_data();
    void fixedWindow();
    void heldKeyOpensOnePicker();
    void userEnvironment();

  private:
    bool input(const QString &verb, const QStringList &arguments = {});
    bool pointer(QPoint at);
    // The double-click where the pointer is, made again until it fell within both Qt's and the
    // desktop's double-click interval.
    void doubleClick();
    // The maximize by action (as fixedWindow's rows name it) at the window whose inner area and
    // title-bar row are given.
    void tryMaximize(const QString &action, const QRect &inner, int title);
    // Makes the try on a control window of the test's own, which the desktop must maximize:
    // proof that the desktop takes that try. The control window is gone again at the end.
    void proveOnControl(const QString &action);
    // Places the pointer on at, presses f and waits for the desktop's picker; m_before is the
    // screen before.
    void openPicker(QPoint at);
    // Picks the pixel there, whereupon the screen-pick row's swatch must show exactly that
    // pixel: with a click in the desktop's picker, or, where Zinobra reads the screen itself, at
    // once. Sets m_inner.
    void pick(QPoint at);
    // Waits until Zinobra's window has the keyboard, as the desktop tells (where the rig can ask
    // it), so that a key goes to it: a new window gets it a moment after it shows.
    void waitForKeyboard();
    // Waits until the screen has settled (two screenshots alike in a row, the desktop's strip
    // left out) and sets m_screen to it: what came before (the focus back from a picker) may
    // still be being drawn.
    void settle();
    // Saves the screenshots last taken beside the test, saying where, when the test failed.
    void keepScreens();
    // Where Zinobra reads the screen itself (X11 without Wayland): places the pointer on at and
    // presses f, first checking that the desktop shows the pattern there.
    void pickDirectly(QPoint at);
    // A point of the pattern, at or a little off from wanted, away from Zinobra's window.
    QPoint patternPoint(QPoint wanted) const;
    // Zinobra's window and frame as they stand, the desktop seen through them made black.
    QImage windowImage(const QImage &screen) const;
    // The middle row of Zinobra's title bar above the menu bar, in screen coordinates.
    int titleBarMiddle() const;

    Pattern m_pattern;
    QProcess m_zinobra;
    QProcess m_control;
    QImage m_screen;
    QImage m_before;
    // Zinobra's window as a check took it to compare with later.
    QImage m_window;
    // Zinobra's inner area (below its menu bar), in screen coordinates, as the last pick found it.
    QRect m_inner;
    QPoint m_picked;
    // Where the pointer was last put.
    std::optional<QPoint> m_pointer;
    int m_menuBarHeight = 0;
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
    // What an init before left running when it failed or skipped (Qt 6.11 then calls no cleanup).
    cleanup();
    m_inner = QRect();
    // Started as a desktop starts a program, with no arguments and none of the test's variables
    // (nor the one that keeps EGL out of the test itself: Qt 6.4 draws its own frame only with a
    // buffer integration), over the pattern.
    m_zinobra.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList pairs;
    if (QTest::currentTestFunction() == QByteArray("lateFrames")) {
        // Every frame callback late: past Qt's wait for it, which makes the window unexposed
        // until the callback comes.
        pairs.append(QStringLiteral("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT=1"));
    }
    start_as_user(m_zinobra, program_under_test(ZINOBRA_EXECUTABLE), {}, pairs);
    QVERIFY(m_zinobra.waitForStarted(wait_limit_ms()));
    // Shown, and drawn: not one flat block, as an empty buffer shows (cleanup has waited until
    // the window before, if any, was gone from the screen).
    const bool shown = QTest::qWaitFor(
        [&] {
            m_screen = screenshot();
            return covered(m_screen, 300 * 300) && drawn(m_screen);
        },
        wait_limit_ms());
    if (!shown) {
        keepScreens();
    }
    QVERIFY2(shown, covered(m_screen, 300 * 300) ? "Zinobra's window shows as one flat block"
                                                 : "Zinobra's window does not show");
    // Its first pick finds its window.
    pick(patternPoint(QPoint(1150, 700)));
    if (QTest::currentTestFailed()) {
        // Qt 6.11 calls no cleanup after a failed init.
        keepScreens();
    }
}

// A helper's failure ends the test function that called it too.
#define CHECKED(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed()) {                                                          \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// Ends the processes: all asked at once, then waited for together within the wait limit, then
// killed where they have not ended, so that ending them takes one wait limit at most.
void end(std::initializer_list<QProcess *> processes)
{
    for (QProcess *process : processes) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
        }
    }
    const auto ended = [&] {
        return std::all_of(processes.begin(), processes.end(), [](const QProcess *process) {
            return process->state() == QProcess::NotRunning;
        });
    };
    if (!QTest::qWaitFor(ended, wait_limit_ms())) {
        for (QProcess *process : processes) {
            if (process->state() != QProcess::NotRunning) {
                qWarning("%s did not end within the wait limit: killed",
                         qPrintable(process->program()));
                process->kill();
            }
        }
        if (!QTest::qWaitFor(ended, wait_limit_ms())) {
            qWarning("a process still runs after it was killed");
        }
    }
}

void DesktopTest::cleanup()
{
    if (QTest::currentTestFailed()) {
        keepScreens();
    }
    const bool hadZinobra = m_zinobra.state() != QProcess::NotRunning;
    end({&m_control, &m_zinobra});
    // The next Zinobra is looked for only once this one is gone from the screen: a screenshot
    // just after its end can still show it, drawn, swatch and all.
    const bool gone =
        !hadZinobra || QTest::qWaitFor([&] { return !covered(m_screen = screenshot(), 100 * 100); },
                                       wait_limit_ms());
    if (!gone) {
        keepScreens();
    }
    m_screen = QImage();
    m_before = QImage();
    m_window = QImage();
    QVERIFY2(gone, "the screen still shows a window over the pattern after Zinobra's end");
}

void DesktopTest::keepScreens()
{
    const QString name =
        QStringLiteral("%1%2-%3")
            .arg(QString::fromLatin1(QTest::currentTestFunction()),
                 QTest::currentDataTag()
                     ? QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag())
                                              .replace(QLatin1Char(' '), QLatin1Char('_'))
                     : QString())
            .arg(QCoreApplication::applicationPid());
    const struct {
        const char *what;
        const char *file;
        const QImage &image;
    } kept[] = {{"the screen as last seen", "screen", m_screen},
                {"the screen before the last f", "before", m_before},
                {"Zinobra's window as it was before", "window", m_window}};
    for (const auto &one : kept) {
        if (!one.image.isNull()) {
            const QString file = QDir::current().absoluteFilePath(
                QStringLiteral("%1-%2.png").arg(name, QLatin1String(one.file)));
            one.image.save(file);
            qInfo("%s: %s", one.what, qPrintable(file));
        }
    }
}

void DesktopTest::waitForKeyboard()
{
    QByteArray focused;
    const bool has = QTest::qWaitFor(
        [&] {
            focused =
                run_tool(qEnvironmentVariable("ZINOBRA_DESKTOP_INPUT"), {QStringLiteral("focused")})
                    .value_or("(no answer)")
                    .trimmed();
            return focused == "Zinobra" || focused == "?";
        },
        wait_limit_ms());
    QVERIFY2(has, qPrintable(QStringLiteral("Zinobra's window did not get the keyboard (the "
                                            "desktop's focus: '%1')")
                                 .arg(QString::fromUtf8(focused))));
}

void DesktopTest::settle()
{
    QImage last = screenshot();
    const bool settled = QTest::qWaitFor(
        [&] {
            m_screen = screenshot();
            const bool alike =
                !m_screen.isNull() && !last.isNull() && !differ(m_screen, last, m_screen.rect());
            last = m_screen;
            return alike;
        },
        wait_limit_ms());
    QVERIFY2(settled, "the screen did not settle: every screenshot differed from the one before");
}

bool DesktopTest::input(const QString &verb, const QStringList &arguments)
{
    return run_tool(qEnvironmentVariable("ZINOBRA_DESKTOP_INPUT"), QStringList{verb} + arguments)
        .has_value();
}

bool DesktopTest::pointer(QPoint at)
{
    m_pointer = at;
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
    // f goes to Zinobra's window once it has the keyboard, and the screen before is one that has
    // settled, so that what changes after f is the picker's doing.
    CHECKED(waitForKeyboard());
    CHECKED(settle());
    m_before = m_screen;
    QVERIFY(input(QStringLiteral("key"), {QStringLiteral("f")}));
    // The picker shows: it draws beside the pointer, or takes the focus from Zinobra's window,
    // whose frame then shows it (before the window's rows are known: wherever the screen shows a
    // window over the pattern). Nothing else counts: the click that picks waits for it.
    const QRect pointerArea(at - QPoint(40, 40), QSize(80, 80));
    const QRect frameArea = m_inner.isNull() ? windows_on(m_before).adjusted(-8, -8, 8, 8)
                                             : m_inner.adjusted(-40, -100, 40, 40);
    QVERIFY2(!frameArea.isEmpty(), "no window over the pattern before f");
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     m_screen = screenshot();
                     return differ(m_screen, m_before, pointerArea) ||
                            differ(m_screen, m_before, frameArea);
                 },
                 wait_limit_ms()),
             "f opened no picker: neither beside the pointer nor on Zinobra's window did the "
             "screen change");
}

namespace
{

// On X11 without Wayland, Zinobra reads the X server's pixel itself and shows no picker.
bool reads_the_screen_itself()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

void DesktopTest::pickDirectly(QPoint at)
{
    // The pixel as the desktop shows it, taken while the pointer (which its screenshots show) is
    // off, in the screen's far corner if it was near.
    if (m_pointer && QRect(*m_pointer - QPoint(40, 40), QSize(80, 80)).contains(at)) {
        QVERIFY(pointer(m_screen.rect().bottomRight()));
    }
    const QImage shown = screenshot();
    QVERIFY(shown.valid(at));
    QCOMPARE(shown.pixel(at), pattern_at(at.x(), at.y()));
    QVERIFY(pointer(at));
    CHECKED(waitForKeyboard());
    QVERIFY(input(QStringLiteral("key"), {QStringLiteral("f")}));
}

void DesktopTest::pick(QPoint at)
{
    if (!reads_the_screen_itself()) {
        CHECKED(openPicker(at));
        QVERIFY(input(QStringLiteral("click")));
    } else {
        if (at == m_picked) {
            // The row shows that pixel already: another first, so that the row changes, and
            // Zinobra has taken every event before.
            CHECKED(pick(patternPoint(at + QPoint(0, -60))));
        }
        CHECKED(pickDirectly(at));
    }
    const QRgb expected = pattern_at(at.x(), at.y());
    std::optional<QPoint> swatch;
    if (!QTest::qWaitFor(
            [&] { return (swatch = swatch_of(m_screen = screenshot(), expected)).has_value(); },
            wait_limit_ms())) {
        // The screens, kept beside the test for whoever reads the failure (keepScreens).
        QFAIL(qPrintable(QStringLiteral("no swatch of #%1 after a pick at %2, %3")
                             .arg(expected & 0xffffff, 6, 16, QLatin1Char('0'))
                             .arg(at.x())
                             .arg(at.y())));
    }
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

// With every frame callback late, Zinobra's window is drawn (init proves it) and a pick shows;
// Qt 6.11's Wayland plugin, told that a test runs (QT_QTESTLIB_RUNNING), leaves an empty buffer
// there instead, which no later frame fills.
void DesktopTest::lateFrames()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        QSKIP("frame callbacks are Wayland's");
    }
    pick(patternPoint(QPoint(300, 750)));
}

void DesktopTest::escapeLeavesTheRow()
{
    // The window as it stands once it has the keyboard back from the picker and is drawn so.
    CHECKED(waitForKeyboard());
    CHECKED(settle());
    const QImage window = m_window = windowImage(m_screen);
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
    // Left of the title.
    return title_above(m_screen, m_inner.left() + 120, m_inner.top() - m_menuBarHeight);
}

void DesktopTest::doubleClick()
{
    // The desktop's frames take a double-click within the desktop's interval, Qt's own frame
    // (Wayland) within Qt's. A busy machine can stretch the tool's clicks past it, which would
    // then be two single clicks: then they are made again, once the interval has passed. A rig
    // that never makes it in time fails.
    const int qtInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    int limit = qtInterval;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::optional<QByteArray> said = run_tool(
            qEnvironmentVariable("ZINOBRA_DESKTOP_INPUT"), {QStringLiteral("double-click")});
        const QList<QByteArray> words = said ? said->simplified().split(' ') : QList<QByteArray>();
        bool tookOk = false;
        bool intervalOk = false;
        const int took = words.size() == 2 ? words.at(0).toInt(&tookOk) : 0;
        const int interval =
            words.size() == 2 ? qMin(words.at(1).toInt(&intervalOk), qtInterval) : 0;
        QVERIFY2(tookOk && intervalOk,
                 qPrintable(QStringLiteral("the input tool made no double-click (it said '%1')")
                                .arg(QString::fromUtf8(said.value_or(QByteArray())))));
        limit = interval;
        if (took < interval) {
            return;
        }
        qInfo("the double-click took %d ms, longer than the %d ms interval: made again", took,
              interval);
        QTest::qWait(interval);
    }
    QFAIL(qPrintable(
        QStringLiteral("no double-click within the %1 ms interval in five tries").arg(limit)));
}

void DesktopTest::tryMaximize(const QString &action, const QRect &inner, int title)
{
    if (action == QLatin1String("maximize button")) {
        // Left of the close button at the right end, between close and minimize.
        const QList<QRect> buttons = title_buttons(m_screen, button_band(inner, title));
        QVERIFY2(buttons.size() >= 3, "no maximize button where it was found before");
        QVERIFY(pointer(buttons.at(1).center()));
        QVERIFY(input(QStringLiteral("click")));
    } else if (action == QLatin1String("double-click")) {
        // Left of the title.
        QVERIFY(pointer(QPoint(inner.left() + 80, title)));
        doubleClick();
    } else {
        QVERIFY(input(QStringLiteral("maximize-key")));
    }
}

void DesktopTest::proveOnControl(const QString &action)
{
    // Beside Zinobra's window, where there is more room (where the window system lets it).
    const int right = m_screen.width() - m_inner.right();
    const QPoint at(right > m_inner.left() ? m_inner.right() + 60
                                           : qMax(0, m_inner.left() - 60 - control_size.width()),
                    desktop_strip + 60);
    m_control.setProcessChannelMode(QProcess::ForwardedChannels);
    start_as_user(m_control, QCoreApplication::applicationFilePath(), {},
                  {QStringLiteral("ZINOBRA_DESKTOP_CONTROL=%1 %2").arg(at.x()).arg(at.y())});
    QVERIFY(m_control.waitForStarted(wait_limit_ms()));
    // Shown whole, as the compositor shows it, with its title bar drawn (a frame may be drawn
    // apart from the window, later), and not yet maximized.
    QRect inner;
    int title = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     inner = control_on(m_screen = screenshot());
                     title = control_title(m_screen, inner);
                     return inner.width() >= control_size.width() - 2 &&
                            inner.height() >= control_size.height() - 2 && inner.top() - title >= 8;
                 },
                 wait_limit_ms()),
             "the control window does not show with a title bar");
    QVERIFY2(!fills_screen(inner, m_screen), "the control window starts maximized");
    if (action == QLatin1String("maximize-key")) {
        // The shortcut acts on the focused window: the control window, once clicked (in the
        // middle of its inner area, where a click does nothing else).
        QVERIFY(pointer(inner.center()));
        QVERIFY(input(QStringLiteral("click")));
    }
    if (action == QLatin1String("maximize button")) {
        QVERIFY2(title_buttons(m_screen, button_band(inner, title)).size() >= 3,
                 "no maximize button on the control window's frame");
    }
    // A busy machine can stretch a double-click past the interval of the frame's own program
    // (Qt's, or GNOME 48's frames of XWayland windows), after the input tool has timed it: then
    // the control window stays, and the try is made again, five tries in all (seen on GNOME 48
    // and 50 with Qt's own title bar: three in a row taken as single clicks, under load).
    const int tries = action == QLatin1String("double-click") ? 5 : 1;
    bool maximized = false;
    for (int attempt = 0; attempt < tries && !maximized; ++attempt) {
        if (attempt > 0) {
            qInfo("the control window did not maximize: the %s made again", qPrintable(action));
        }
        CHECKED(tryMaximize(action, inner, title));
        maximized = QTest::qWaitFor(
            [&] { return fills_screen(control_on(m_screen = screenshot()), m_screen); },
            wait_limit_ms());
    }
    const QRect stayed = control_on(m_screen);
    QVERIFY2(maximized,
             qPrintable(QStringLiteral("the desktop did not receive the %1 (%2 tries): the control "
                                       "window did not maximize (it stayed at %3, %4, %5 x %6, "
                                       "its title bar at row %7)")
                            .arg(action)
                            .arg(tries)
                            .arg(stayed.x())
                            .arg(stayed.y())
                            .arg(stayed.width())
                            .arg(stayed.height())
                            .arg(title)));
    end({&m_control});
    TRY_VERIFY(control_on(m_screen = screenshot()).isNull());
}

// Each try to maximize Zinobra's fixed window is first made on a control window of the test's own
// that may be maximized, which must then fill the screen: only so does a window that stays as it
// was show that the desktop took the try and was refused. The double-click is made by the input
// tool in one go, which tells how long it took; one longer than Qt's or the desktop's interval is
// made again (a busy machine stretches it), rather than the test reading a fixed sleep as fast
// enough. A frame's program that is itself kept waiting can still take the two clicks apart:
// the control window then shows it and is tried again, Zinobra's window cannot, so on a machine
// that busy the double-click row may now and then miss a window that does maximize.
void DesktopTest::fixedWindow()
{
    QFETCH(QString, action);
    // The window as it stands once it has the keyboard back from the picker and is drawn so.
    CHECKED(waitForKeyboard());
    CHECKED(settle());
    const QImage window = m_window = windowImage(m_screen);
    const QPoint picked = m_picked;
    const int title = titleBarMiddle();
    if (action == QLatin1String("maximize button") &&
        title_buttons(m_screen, button_band(m_inner, title)).size() < 3) {
        // KDE's frame of a window that cannot be maximized has close and minimize, GNOME's close
        // alone.
        QSKIP("no maximize button on Zinobra's frame");
    }
    if (action == QLatin1String("double-click") &&
        QGuiApplication::platformName() == QLatin1String("wayland") &&
        qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("GNOME")) {
        // Qt 6.8's takes it by its own clock: seen on GNOME 48 and 50, five double-clicks in a
        // row taken as single clicks on the control window, on a busy machine. The state hold
        // that this row would prove is proven on sway (tst_wayland_window).
        QSKIP("GNOME leaves the frame to Qt on Wayland, whose own title bar does not maximize on "
              "a double-click before Qt 6.8, and from Qt 6.8 on times it by its own clock: the "
              "test cannot make sure that its double-click reaches the frame as one");
    }
    if (action == QLatin1String("double-click") &&
        !qEnvironmentVariableIsEmpty("ZINOBRA_DESKTOP_FRAMES_PROGRAM")) {
        // Seen here: the control window's frame took three double-clicks in a row as single
        // clicks, on a busy machine, with the input tool's clicks well within the interval.
        QSKIP(qPrintable(QStringLiteral("the frames are drawn by %1, which takes a double-click by "
                                        "its own clock: the test cannot make sure that its "
                                        "double-click reaches the frame as one")
                             .arg(qEnvironmentVariable("ZINOBRA_DESKTOP_FRAMES_PROGRAM"))));
    }
    CHECKED(proveOnControl(action));
    if (action == QLatin1String("maximize-key")) {
        // The shortcut acts on the focused window: Zinobra's, once clicked where a click does
        // nothing (left of its title), as it proves by a pick.
        QVERIFY(pointer(QPoint(m_inner.left() + 120, title)));
        QVERIFY(input(QStringLiteral("click")));
        CHECKED(pick(picked));
    }
    CHECKED(tryMaximize(action, m_inner.adjusted(40, 0, 0, 0), titleBarMiddle()));
    // Once Zinobra has taken a pick after it (of the pixel it shows), the window is as it was:
    // the same size, and every row painted.
    CHECKED(pick(picked));
    CHECKED(waitForKeyboard());
    CHECKED(settle());
    QVERIFY2(look_alike(windowImage(m_screen), window),
             "Zinobra's window does not look as before the try");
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
    // As openPicker: to Zinobra's window once it has the keyboard, against a settled screen.
    CHECKED(waitForKeyboard());
    CHECKED(settle());
    m_before = m_screen;
    QVERIFY(input(QStringLiteral("hold"), {QStringLiteral("f")}));
    // The picker, still there after the key is up.
    TRY_VERIFY((m_screen = screenshot(), differ(m_screen, m_before, m_screen.rect())));
    QVERIFY(input(QStringLiteral("key"), {QStringLiteral("Escape")}));
    // The screen as before, unless a second picker, asked for while the first was open, stays.
    QByteArray calls;
    const auto overlap = [&] {
        return (calls = run_tool(picks, {}).value_or("?").trimmed()) == "overlap";
    };
    TRY_VERIFY(
        (m_screen = screenshot(), !differ(m_screen, m_before, m_screen.rect()) || overlap()));
    QCOMPARE_NE(calls, QByteArray("overlap"));
    CHECKED(pick(patternPoint(QPoint(700, 720))));
    // The first pick, the held f's and this one, each answered, and no more.
    const auto settled = [&] {
        calls = run_tool(picks, {}).value_or("?").trimmed();
        const QList<QByteArray> counts = calls.split(' ');
        return calls == "overlap" ||
               (counts.size() == 2 && counts.at(0).toInt() >= 3 && counts.at(0) == counts.at(1));
    };
    TRY_VERIFY(settled());
    QCOMPARE(calls, QByteArray("3 3"));
}

namespace
{

// A process's environment as it was started (NAME=VALUE each); empty when it cannot be read.
QStringList environment_of(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    QStringList pairs;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &pair : file.readAll().split('\0')) {
            if (!pair.isEmpty()) {
                pairs.append(QString::fromLocal8Bit(pair));
            }
        }
    }
    return pairs;
}

QString name_of(const QString &pair)
{
    return pair.section(QLatin1Char('='), 0, 0);
}

} // namespace

// The programs that this test starts as a user would (Zinobra, the control window) get the rig's
// session (its display, bus, runtime folder and desktop) and nothing of the test's own: none of
// the variables that Qt Test set in this process (those not in its environment as it was
// started), nor the rig's for the test and its tools.
void DesktopTest::userEnvironment()
{
    const QStringList started = environment_of(QCoreApplication::applicationPid());
    QVERIFY(!started.isEmpty());
    QStringList testOnly;
    for (const QString &pair : QProcessEnvironment::systemEnvironment().toStringList()) {
        if (!started.contains(pair)) {
            testOnly.append(name_of(pair));
        }
    }
    QVERIFY2(testOnly.contains(QStringLiteral("QT_QTESTLIB_RUNNING")),
             "Qt Test set nothing of its own here, and this check would find nothing");
    QStringList session;
    for (const QString &pair : started) {
        const QString name = name_of(pair);
        if (name.startsWith(QLatin1String("ZINOBRA_DESKTOP_")) ||
            name == QLatin1String("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION")) {
            testOnly.append(name);
        }
        if (name == QLatin1String("DISPLAY") || name == QLatin1String("WAYLAND_DISPLAY") ||
            name == QLatin1String("DBUS_SESSION_BUS_ADDRESS") ||
            name == QLatin1String("XDG_RUNTIME_DIR") ||
            name == QLatin1String("XDG_CURRENT_DESKTOP") || name == QLatin1String("HOME")) {
            session.append(pair);
        }
    }
    QVERIFY(session.size() >= 4);

    m_control.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString controlPair = QStringLiteral("ZINOBRA_DESKTOP_CONTROL=100 100");
    start_as_user(m_control, QCoreApplication::applicationFilePath(), {}, {controlPair});
    QVERIFY(m_control.waitForStarted(wait_limit_ms()));
    const struct {
        const char *what;
        const QProcess &process;
        QString program;
        // A pair that only the program's own environment holds, where /proc/PID/exe cannot
        // tell the program from what started it.
        QString ownPair;
    } started_here[] = {
        {"Zinobra", m_zinobra, QStringLiteral(ZINOBRA_EXECUTABLE), {}},
        {"the control window", m_control, QCoreApplication::applicationFilePath(), controlPair}};
    for (const auto &one : started_here) {
        // Once the program itself runs in the process, past what started it, with its
        // environment in place: the kernel shows the new program in /proc/PID/exe while it is
        // still setting it up, and its environ reads empty until then (seen: "the control window
        // did not get the session's HOME"). The control window is this test's own program, so
        // its exe is this test's already before the start has reached it (seen: "the control
        // window got the test's QT_QTESTLIB_RUNNING=1"): its own pair tells.
        const QString exe = QStringLiteral("/proc/%1/exe").arg(one.process.processId());
        QStringList seen;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         seen = environment_of(one.process.processId());
                         return QFileInfo(exe).canonicalFilePath() ==
                                    QFileInfo(one.program).canonicalFilePath() &&
                                !seen.isEmpty() &&
                                (one.ownPair.isEmpty() || seen.contains(one.ownPair));
                     },
                     wait_limit_ms()),
                 qPrintable(QStringLiteral("%1 does not run as %2 with an environment (it runs %3)")
                                .arg(QLatin1String(one.what), one.program,
                                     QFileInfo(exe).canonicalFilePath())));
        for (const QString &pair : seen) {
            QVERIFY2(
                !testOnly.contains(name_of(pair)),
                qPrintable(
                    QStringLiteral("%1 got the test's %2").arg(QLatin1String(one.what), pair)));
        }
        for (const QString &pair : session) {
            QVERIFY2(seen.contains(pair),
                     qPrintable(QStringLiteral("%1 did not get the session's %2")
                                    .arg(QLatin1String(one.what), pair)));
        }
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("ZINOBRA_DESKTOP_CONTROL")) {
        return control_main(argc, argv);
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    DesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
