// The portal's colour channels, doubles from 0 to 1, turned into the RGB triple.
#include "platform/screen_portal.h"

#include <QTest>

#include <limits>

class PortalColorTest : public QObject
{
    Q_OBJECT

  private slots:
    void channels_data();
    void channels();
};

void PortalColorTest::channels_data()
{
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expectedRed");
    QTest::addColumn<int>("expectedGreen");
    QTest::addColumn<int>("expectedBlue");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double step = 1 / 255.0;
    QTest::newRow("black") << 0.0 << 0.0 << 0.0 << true << 0 << 0 << 0;
    QTest::newRow("white") << 1.0 << 1.0 << 1.0 << true << 255 << 255 << 255;
    // Half a step rounds up, just below it rounds down.
    QTest::newRow("nearest step") << 0.5 * step << 0.499 * step << 254.5 * step << true << 1 << 0
                                  << 255;
    QTest::newRow("1, 2, 255") << step << 2 * step << 1.0 << true << 1 << 2 << 255;
    QTest::newRow("above one") << 1.5 << 1e300 << std::numeric_limits<double>::max() << true << 255
                               << 255 << 255;
    QTest::newRow("below zero") << -0.2 << -1e300 << -std::numeric_limits<double>::max() << true
                                << 0 << 0 << 0;
    QTest::newRow("minus zero") << -0.0 << 0.0 << 0.0 << true << 0 << 0 << 0;
    QTest::newRow("not a number") << 0.5 << nan << 0.5 << false << 0 << 0 << 0;
    QTest::newRow("infinite") << inf << 0.5 << 0.5 << false << 0 << 0 << 0;
    QTest::newRow("minus infinite") << 0.5 << 0.5 << -inf << false << 0 << 0 << 0;
}

void PortalColorTest::channels()
{
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    QFETCH(bool, valid);
    const std::optional<Rgb> color = screen_portal::color_from_channels(red, green, blue);
    QCOMPARE(color.has_value(), valid);
    if (valid) {
        QFETCH(int, expectedRed);
        QFETCH(int, expectedGreen);
        QFETCH(int, expectedBlue);
        QCOMPARE(color->red, expectedRed);
        QCOMPARE(color->green, expectedGreen);
        QCOMPARE(color->blue, expectedBlue);
    }
}

QTEST_MAIN(PortalColorTest)
#include "tst_portal_color.moc"
