// Picks on a real X server: real pointer moves and key presses through XTest, and known
// colours on the root window outside Zinobra's window.
#include "platform/screen_x11.h"
#include "result_rows.h"
#include "test_support.h"
#include "x11_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

namespace
{

// A spot on the root window, left of and below Zinobra's window.
const QPoint outside_window(100, 700);

} // namespace

class ScreenPickTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void picksThePixelOutsideTheWindow_data();
    void picksThePixelOutsideTheWindow();
    void shorterTextLeavesNoTrace();
    void onlyLowercaseFPicks_data();
    void onlyLowercaseFPicks();
    void heldKeyPicksAnew();
    void picksWithinItsOwnWindow_data();
    void picksWithinItsOwnWindow();
    void copyingTheTextKeepsTheFKey();
    void unreadablePixel();

  private:
    QLabel *label(const char *name) const { return m_app->findChild<QLabel *>(name); }
    QString pickedText() const { return label_text(m_app.get(), "text2"); }
    Rgb screenPixel(QPoint pos) const
    {
        return screen_x11::pixel_at(pos).value_or(Rgb{-1, -1, -1});
    }

    std::unique_ptr<QMainWindow> m_app;
};

void ScreenPickTest::init()
{
    set_root_color({0, 0, 0});
    m_app = start_app({600, 100});
    QVERIFY(m_app);
}

void ScreenPickTest::cleanup()
{
    m_app.reset();
}

void ScreenPickTest::picksThePixelOutsideTheWindow_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::newRow("black") << 0 << 0 << 0;
    QTest::newRow("white") << 255 << 255 << 255;
    QTest::newRow("1, 2, 255") << 1 << 2 << 255;
    QTest::newRow("254, 1, 128") << 254 << 1 << 128;
}

void ScreenPickTest::picksThePixelOutsideTheWindow()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    const Rgb color{red, green, blue};
    set_root_color(color);

    QVERIFY(press_f_at(outside_window));
    TRY_COMPARE(pickedText(), rgb_wert(color));
    QCOMPARE(label("text1")->palette().color(QPalette::Window), QColor(red, green, blue));
    // What the user sees: the swatch's pixels on the screen.
    const QPoint swatchOnScreen = label("text1")->mapToGlobal(QPoint(3, 3));
    TRY_COMPARE(rgb_text(screenPixel(swatchOnScreen)), rgb_text(color));
    QVERIFY(!label("text71") && !label("text72"));
}

void ScreenPickTest::shorterTextLeavesNoTrace()
{
    set_root_color({255, 255, 255});
    QVERIFY(press_f_at(outside_window));
    TRY_COMPARE(pickedText(), rgb_wert({255, 255, 255}));
    QLabel *text2 = label("text2");
    const QRect longText(text2->mapToGlobal(QPoint(0, 0)), text2->size());

    set_root_color({1, 2, 3});
    QVERIFY(press_f_at(outside_window));
    TRY_COMPARE(pickedText(), rgb_wert({1, 2, 3}));
    QCOMPARE(label("text2"), text2);
    QCoreApplication::processEvents();

    // Where the long text was and the short one is not, only the window's background shows.
    const QRect swatch(label("text1")->mapToGlobal(QPoint(0, 0)), label("text1")->size());
    const int shortEnd = text2->mapToGlobal(QPoint(text2->width(), 0)).x();
    const int from = qMax(shortEnd, swatch.right() + 1);
    QVERIFY(from < longText.right());
    const QColor background = m_app->centralWidget()->palette().color(QPalette::Window);
    const Rgb expected{background.red(), background.green(), background.blue()};
    TRY_VERIFY([&] {
        for (int x = from; x <= longText.right(); ++x) {
            for (int y = longText.top(); y <= longText.bottom(); ++y) {
                if (rgb_text(screenPixel({x, y})) != rgb_text(expected)) {
                    return false;
                }
            }
        }
        return true;
    }());
}

void ScreenPickTest::onlyLowercaseFPicks_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("letter"); // the key of the letter among them
    QTest::newRow("Shift+F") << QStringList{QStringLiteral("shift+f")} << int(Qt::Key_F);
    QTest::newRow("Caps Lock, f") << QStringList{QStringLiteral("Caps_Lock"), QStringLiteral("f"),
                                                 QStringLiteral("Caps_Lock")}
                                  << int(Qt::Key_F);
    QTest::newRow("other letter") << QStringList{QStringLiteral("g")} << int(Qt::Key_G);
}

void ScreenPickTest::onlyLowercaseFPicks()
{
    QFETCH(QStringList, keys);
    QFETCH(int, letter);
    set_root_color({10, 20, 30});
    KeyPresses letterPresses(m_app->windowHandle(), letter);
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(outside_window.x()),
                     QString::number(outside_window.y())}));
    QVERIFY(xdotool(QStringList{QStringLiteral("key")} + keys));
    // Once the letter has arrived, whatever the program does with it has been done.
    TRY_COMPARE(letterPresses.presses, 1);
    QVERIFY(!label("text1"));
    QVERIFY(!label("text2"));

    // The same spot with a plain f does pick.
    QVERIFY(press_f_at(outside_window));
    TRY_COMPARE(pickedText(), rgb_wert({10, 20, 30}));
}

void ScreenPickTest::heldKeyPicksAnew()
{
    // The server repeats no key here: every repeat is one of the test's, marked as auto-repeated
    // as the window system marks it, so that none can pass for a fresh press.
    QVERIFY(run_tool(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("off")}));
    // Released, and the server's repeats back, also when a check fails.
    const auto release = qScopeGuard([] {
        xdotool({QStringLiteral("keyup"), QStringLiteral("f")});
        run_tool(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("on")});
    });
    set_root_color({40, 40, 40});
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(outside_window.x()),
                     QString::number(outside_window.y()), QStringLiteral("keydown"),
                     QStringLiteral("f")}));
    TRY_COMPARE(pickedText(), rgb_wert({40, 40, 40}));

    // Still held: each repeated press reads anew.
    QWindow *window = m_app->windowHandle();
    KeyPresses fPresses(window, Qt::Key_F);
    const Rgb colors[] = {{50, 60, 70}, {255, 255, 255}, {1, 2, 3}};
    for (const Rgb &color : colors) {
        set_root_color(color);
        const int repeats = fPresses.repeats;
        qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_F, Qt::NoModifier, QStringLiteral("f"),
                          true);
        QCOMPARE(fPresses.repeats, repeats + 1);
        TRY_COMPARE(pickedText(), rgb_wert(color));
    }
    QCOMPARE(fPresses.presses, 0);
}

void ScreenPickTest::picksWithinItsOwnWindow_data()
{
    QTest::addColumn<bool>("onSwatch"); // else on a blank spot of the window's background
    QTest::newRow("the colour-dialog row's swatch") << true;
    QTest::newRow("the window's background") << false;
}

void ScreenPickTest::picksWithinItsOwnWindow()
{
    QFETCH(bool, onSwatch);
    // The row shows a colour that neither spot has, so a pick that changes nothing fails.
    set_root_color({10, 20, 30});
    QVERIFY(press_f_at(outside_window));
    TRY_COMPARE(pickedText(), rgb_wert({10, 20, 30}));

    QPoint spot;
    Rgb expected;
    if (onSwatch) {
        expected = {200, 100, 50};
        show_result(m_app.get(), color_dialog_row, QStringLiteral("#c86432"), expected);
        spot = label("text71")->mapToGlobal(QPoint(20, 5));
    } else {
        const QColor background = m_app->centralWidget()->palette().color(QPalette::Window);
        expected = {background.red(), background.green(), background.blue()};
        spot = m_app->centralWidget()->mapToGlobal(QPoint(450, 370));
    }
    QVERIFY(rgb_wert(expected) != pickedText());
    // Shown on the screen first: the pick reads the screen, not the window's own widgets.
    TRY_COMPARE(rgb_text(screenPixel(spot)), rgb_text(expected));
    QVERIFY(press_f_at(spot));
    TRY_COMPARE(pickedText(), rgb_wert(expected));
}

void ScreenPickTest::copyingTheTextKeepsTheFKey()
{
    set_root_color({12, 34, 56});
    QVERIFY(press_f_at(outside_window));
    TRY_COMPARE(pickedText(), rgb_wert({12, 34, 56}));

    // Select the whole text with the mouse and copy it, as a user would.
    QLabel *text2 = label("text2");
    const QPoint start = text2->mapToGlobal(QPoint(1, text2->height() / 2));
    const QPoint end = text2->mapToGlobal(QPoint(text2->width() - 1, text2->height() / 2));
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(start.x()),
                     QString::number(start.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
                     QStringLiteral("mousemove"), QString::number(end.x()),
                     QString::number(end.y()), QStringLiteral("mouseup"), QStringLiteral("1"),
                     QStringLiteral("key"), QStringLiteral("ctrl+c")}));
    TRY_COMPARE(QGuiApplication::clipboard()->text(), rgb_wert({12, 34, 56}));
    QCOMPARE(QApplication::focusWidget(), text2);

    // With the text focused, f still picks.
    set_root_color({65, 43, 21});
    QVERIFY(press_f_at(outside_window));
    TRY_COMPARE(pickedText(), rgb_wert({65, 43, 21}));
}

void ScreenPickTest::unreadablePixel()
{
    const QSize screenSize = QGuiApplication::primaryScreen()->size();
    QVERIFY(!screen_x11::pixel_at({-1, 0}));
    QVERIFY(!screen_x11::pixel_at({0, -1}));
    QVERIFY(!screen_x11::pixel_at({100000, 0}));
    QVERIFY(screen_x11::pixel_at({screenSize.width() - 1, screenSize.height() - 1}));
}

QTEST_MAIN(ScreenPickTest)
#include "tst_screen_pick.moc"
