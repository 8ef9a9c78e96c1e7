// Picks on a real X server: real pointer moves and key presses through XTest, and known
// colours on the root window outside Zinobra's window.
#include "platform/screen_x11.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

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
    void picksOwnSwatch();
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
    QTRY_COMPARE(pickedText(), rgb_wert(color));
    QCOMPARE(label("text1")->palette().color(QPalette::Window), QColor(red, green, blue));
    // What the user sees: the swatch's pixels on the screen.
    const QPoint swatchOnScreen = label("text1")->mapToGlobal(QPoint(3, 3));
    QTRY_COMPARE(rgb_text(screenPixel(swatchOnScreen)), rgb_text(color));
    QVERIFY(!label("text71") && !label("text72"));
}

void ScreenPickTest::shorterTextLeavesNoTrace()
{
    set_root_color({255, 255, 255});
    QVERIFY(press_f_at(outside_window));
    QTRY_COMPARE(pickedText(), rgb_wert({255, 255, 255}));
    QLabel *text2 = label("text2");
    const QRect longText(text2->mapToGlobal(QPoint(0, 0)), text2->size());

    set_root_color({1, 2, 3});
    QVERIFY(press_f_at(outside_window));
    QTRY_COMPARE(pickedText(), rgb_wert({1, 2, 3}));
    QCOMPARE(label("text2"), text2);
    QCoreApplication::processEvents();

    // Where the long text was and the short one is not, only the window's background shows.
    const QRect swatch(label("text1")->mapToGlobal(QPoint(0, 0)), label("text1")->size());
    const int shortEnd = text2->mapToGlobal(QPoint(text2->width(), 0)).x();
    const int from = qMax(shortEnd, swatch.right() + 1);
    QVERIFY(from < longText.right());
    const QColor background = m_app->centralWidget()->palette().color(QPalette::Window);
    const Rgb expected{background.red(), background.green(), background.blue()};
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (int x = from; x <= longText.right(); ++x) {
                for (int y = longText.top(); y <= longText.bottom(); ++y) {
                    if (rgb_text(screenPixel({x, y})) != rgb_text(expected)) {
                        return false;
                    }
                }
            }
            return true;
        }(),
        2000);
}

void ScreenPickTest::onlyLowercaseFPicks_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("Shift+F") << QStringList{QStringLiteral("shift+f")};
    QTest::newRow("Caps Lock, f") << QStringList{QStringLiteral("Caps_Lock"), QStringLiteral("f"),
                                                 QStringLiteral("Caps_Lock")};
    QTest::newRow("other letter") << QStringList{QStringLiteral("g")};
}

void ScreenPickTest::onlyLowercaseFPicks()
{
    QFETCH(QStringList, keys);
    set_root_color({10, 20, 30});
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(outside_window.x()),
                     QString::number(outside_window.y())}));
    QVERIFY(xdotool(QStringList{QStringLiteral("key")} + keys));
    QTest::qWait(500);
    QVERIFY(!label("text1"));
    QVERIFY(!label("text2"));

    // The same spot with a plain f does pick, so the keys above did reach the window.
    QVERIFY(press_f_at(outside_window));
    QTRY_COMPARE(pickedText(), rgb_wert({10, 20, 30}));
}

void ScreenPickTest::heldKeyPicksAnew()
{
    set_root_color({40, 40, 40});
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(outside_window.x()),
                     QString::number(outside_window.y()), QStringLiteral("keydown"),
                     QStringLiteral("f")}));
    QTRY_COMPARE(pickedText(), rgb_wert({40, 40, 40}));
    // Still held: the server's auto-repeat presses f again, and each press reads anew.
    set_root_color({50, 60, 70});
    QTRY_COMPARE(pickedText(), rgb_wert({50, 60, 70}));
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("f")}));
}

void ScreenPickTest::picksOwnSwatch()
{
    set_root_color({200, 100, 50});
    QVERIFY(press_f_at(outside_window));
    QTRY_COMPARE(pickedText(), rgb_wert({200, 100, 50}));
    set_root_color({0, 0, 0});

    const QPoint onSwatch = label("text1")->mapToGlobal(QPoint(20, 5));
    QTRY_COMPARE(rgb_text(screenPixel(onSwatch)), rgb_text({200, 100, 50}));
    QVERIFY(press_f_at(onSwatch));
    QTest::qWait(300);
    QCOMPARE(pickedText(), rgb_wert({200, 100, 50}));

    const QPoint onButton = m_app->findChild<QWidget *>("button2")->mapToGlobal(QPoint(1, 1));
    const Rgb buttonPixel = screenPixel(onButton);
    QVERIFY(press_f_at(onButton));
    QTRY_COMPARE(pickedText(), rgb_wert(buttonPixel));
}

void ScreenPickTest::copyingTheTextKeepsTheFKey()
{
    set_root_color({12, 34, 56});
    QVERIFY(press_f_at(outside_window));
    QTRY_COMPARE(pickedText(), rgb_wert({12, 34, 56}));

    // Select the whole text with the mouse and copy it, as a user would.
    QLabel *text2 = label("text2");
    const QPoint start = text2->mapToGlobal(QPoint(1, text2->height() / 2));
    const QPoint end = text2->mapToGlobal(QPoint(text2->width() - 1, text2->height() / 2));
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(start.x()),
                     QString::number(start.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
                     QStringLiteral("mousemove"), QString::number(end.x()),
                     QString::number(end.y()), QStringLiteral("mouseup"), QStringLiteral("1"),
                     QStringLiteral("key"), QStringLiteral("ctrl+c")}));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), rgb_wert({12, 34, 56}));
    QCOMPARE(QApplication::focusWidget(), text2);

    // With the text focused, f still picks.
    set_root_color({65, 43, 21});
    QVERIFY(press_f_at(outside_window));
    QTRY_COMPARE(pickedText(), rgb_wert({65, 43, 21}));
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
