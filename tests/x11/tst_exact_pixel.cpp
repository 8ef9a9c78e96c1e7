// Exactly the pixel under the pointer, on every monitor and whatever Qt's scale factor: picks at
// odd physical coordinates over a picture in which neighbouring pixels all differ. The X server's
// setup (size, depth, monitors) and QT_SCALE_FACTOR come from the test's command line in CTest.
#include "test_support.h"
#include "x11_test_support.h"

#include <QMainWindow>
#include <QTest>

#include <memory>

namespace
{

// Every pixel of a 4096 x 4096 area has its own colour.
Rgb distinct_color(QPoint p)
{
    return {p.x() & 0xff, p.y() & 0xff, ((p.x() >> 8) & 0xf) << 4 | ((p.y() >> 8) & 0xf)};
}

// Colours that 5, 6 and 5 bits hold exactly, still differing between neighbours.
Rgb color_565(QPoint p)
{
    const auto expand = [](int value, int maximum) {
        return (value * 255 + maximum / 2) / maximum;
    };
    return {expand(p.x() & 31, 31), expand(p.y() & 63, 63),
            expand(((p.x() >> 5) ^ p.y()) & 31, 31)};
}

Rgb pattern(QPoint p)
{
    static const bool depth16 = root_depth() == 16;
    return depth16 ? color_565(p) : distinct_color(p);
}

QColor to_qcolor(Rgb color)
{
    return QColor(color.red, color.green, color.blue);
}

} // namespace

class ExactPixelTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void picksEveryPixelExactly();
};

void ExactPixelTest::initTestCase()
{
    QImage picture(root_size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixelColor(x, y, to_qcolor(pattern({x, y})));
        }
    }
    set_root_image(picture);
}

void ExactPixelTest::picksEveryPixelExactly()
{
    const std::unique_ptr<QMainWindow> app = start_app({0, 0});
    QVERIFY(app);
    const QRect window = x_window_rect(app->windowHandle()).adjusted(-2, -2, 2, 2);
    QVERIFY(!window.isEmpty());

    // The corners and odd spots of both halves of a 2560 x 1024 server, neighbours included.
    const QPoint spots[] = {{1, 1},       {3, 3},       {1101, 1},    {1102, 1},   {1101, 2},
                            {1279, 1023}, {1, 1023},    {3, 901},     {1277, 899}, {1281, 1},
                            {1283, 3},    {1280, 1000}, {2559, 1023}, {1999, 777}, {2047, 1021},
                            {2557, 3},    {1921, 1001}, {641, 1011}};
    int picked = 0;
    for (const QPoint spot : spots) {
        if (window.contains(spot)) {
            continue;
        }
        QVERIFY(press_f_at(spot));
        const QString expected = rgb_wert(pattern(spot));
        TRY_COMPARE(label_text(app.get(), "text2"), expected);
        ++picked;
    }
    QVERIFY2(picked >= 12, qPrintable(QString::number(picked)));
}

QTEST_MAIN(ExactPixelTest)
#include "tst_exact_pixel.moc"
