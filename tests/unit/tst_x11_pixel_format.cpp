// How X visuals of 16, 24 and 30 bits pack a pixel, unpacked to 0..255 per channel.
#include "platform/x11_pixel_format.h"

#include <QTest>

class X11PixelFormatTest : public QObject
{
    Q_OBJECT

  private slots:
    void x11Pixels_data();
    void x11Pixels();
};

void X11PixelFormatTest::x11Pixels_data()
{
    QTest::addColumn<uint>("pixel");
    QTest::addColumn<uint>("redMask");
    QTest::addColumn<uint>("greenMask");
    QTest::addColumn<uint>("blueMask");
    QTest::addColumn<QString>("expected");

    QTest::newRow("24-bit") << 0x0102ffu << 0xff0000u << 0x00ff00u << 0x0000ffu << "(1, 2, 255)";
    QTest::newRow("24-bit ignores padding byte")
        << 0xaafe0180u << 0xff0000u << 0x00ff00u << 0x0000ffu << "(254, 1, 128)";
    QTest::newRow("24-bit BGR order")
        << 0x0102ffu << 0x0000ffu << 0x00ff00u << 0xff0000u << "(255, 2, 1)";
    QTest::newRow("16-bit full scale")
        << 0xffffu << 0xf800u << 0x07e0u << 0x001fu << "(255, 255, 255)";
    QTest::newRow("16-bit channels")
        << ((16u << 11) | (1u << 5) | 31u) << 0xf800u << 0x07e0u << 0x001fu << "(132, 4, 255)";
    QTest::newRow("30-bit") << ((1023u << 20) | (512u << 10) | 0u) << 0x3ff00000u << 0x000ffc00u
                            << 0x000003ffu << "(255, 128, 0)";
}

void X11PixelFormatTest::x11Pixels()
{
    QFETCH(uint, pixel);
    QFETCH(uint, redMask);
    QFETCH(uint, greenMask);
    QFETCH(uint, blueMask);
    QFETCH(QString, expected);
    QCOMPARE(rgb_text(decode_x11_pixel(pixel, {redMask, greenMask, blueMask})), expected);
}

QTEST_APPLESS_MAIN(X11PixelFormatTest)
#include "tst_x11_pixel_format.moc"
