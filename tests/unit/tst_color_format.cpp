#include "color_format.h"

#include <QTest>

class ColorFormatTest : public QObject
{
    Q_OBJECT

  private slots:
    void writtenForms_data();
    void writtenForms();
};

void ColorFormatTest::writtenForms_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("triple");
    QTest::addColumn<QString>("colorString");

    QTest::newRow("black") << 0 << 0 << 0 << "(0, 0, 0)"
                           << "#000000";
    QTest::newRow("white") << 255 << 255 << 255 << "(255, 255, 255)"
                           << "#ffffff";
    QTest::newRow("zero-padded, lowercase") << 1 << 2 << 255 << "(1, 2, 255)"
                                            << "#0102ff";
    QTest::newRow("mixed") << 254 << 1 << 128 << "(254, 1, 128)"
                           << "#fe0180";
}

void ColorFormatTest::writtenForms()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, triple);
    QFETCH(QString, colorString);
    const Rgb color{red, green, blue};
    QCOMPARE(rgb_text(color), triple);
    QCOMPARE(color_string(color), colorString);
}

QTEST_APPLESS_MAIN(ColorFormatTest)
#include "tst_color_format.moc"
