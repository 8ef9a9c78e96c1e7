// The window as it stands after start-up, and the result rows' widgets, without screen pixels.
#include "main_window.h"
#include "result_rows.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <memory>

namespace
{

// What a run of blanks takes in the default label font, one line high, with the padding that a
// label of Qt's has by default (measured on one of the test's own).
QSize blanks_size(int blanks)
{
    const QFontMetricsF metrics(QApplication::font("QLabel"));
    const auto textSize = [&metrics](const QString &text) {
        return QSize(qCeil(metrics.horizontalAdvance(text)), qCeil(metrics.height()));
    };
    const QString probeText = QStringLiteral("x");
    const QSize padding = QLabel(probeText).sizeHint() - textSize(probeText);
    return textSize(QString(blanks, QLatin1Char(' '))) + padding;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void titleSizeAndIcon();
    void sizeCannotChange();
    void menus();
    void staticElements_data();
    void staticElements();
    void onlyStaticElementsAtStart();
    void exitAndCloseEndTheLoop_data();
    void exitAndCloseEndTheLoop();

    void resultRows_data();
    void resultRows();
    void rowsAreIndependent();

  private:
    QWidget *area() const { return m_app->centralWidget(); }
    std::unique_ptr<QMainWindow> m_app;
};

void MainWindowTest::init()
{
    m_app.reset(build_app());
    m_app->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_app.get(), wait_limit_ms()));
}

void MainWindowTest::cleanup()
{
    m_app.reset();
}

void MainWindowTest::titleSizeAndIcon()
{
    QCOMPARE(m_app->windowTitle(), QStringLiteral("Zinobra"));
    QCOMPARE(area()->size(), QSize(500, 400));
    QCOMPARE(area()->geometry().top(), m_app->menuBar()->geometry().bottom() + 1);
    QCOMPARE(m_app->size(), QSize(500, 400 + m_app->menuBar()->height()));

    const QList<QSize> iconSizes = m_app->windowIcon().availableSizes();
    for (int side : {16, 32, 48, 256}) {
        QVERIFY2(iconSizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    }
}

void MainWindowTest::sizeCannotChange()
{
    const QSize size = m_app->size();
    QCOMPARE(m_app->minimumSize(), size);
    QCOMPARE(m_app->maximumSize(), size);
    m_app->resize(800, 600);
    QCoreApplication::processEvents();
    QCOMPARE(m_app->size(), size);
}

void MainWindowTest::menus()
{
    auto *menubar = m_app->findChild<QMenuBar *>(QStringLiteral("menubar"));
    QVERIFY(menubar);
    QCOMPARE(m_app->menuBar(), menubar);

    const QList<QPair<QString, QStringList>> expected = {
        {QStringLiteral("Datei"), {QStringLiteral("Exit")}},
        {QStringLiteral("Info"), {QStringLiteral("Version"), QStringLiteral("Homepage")}},
    };
    const QList<QAction *> menuActions = menubar->actions();
    QCOMPARE(menuActions.size(), expected.size());
    const QStringList names = {QStringLiteral("filemenu"), QStringLiteral("helpmenu")};
    for (int i = 0; i < expected.size(); ++i) {
        QMenu *menu = menuActions[i]->menu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), names[i]);
        QCOMPARE(menu->title(), expected[i].first);
        QVERIFY(!menu->isTearOffEnabled());
        QStringList entries;
        for (QAction *entry : menu->actions()) {
            entries << entry->text();
            QVERIFY(entry->shortcut().isEmpty());
            QVERIFY(!entry->text().contains(QLatin1Char('&')));
        }
        QCOMPARE(entries, expected[i].second);
    }
}

void MainWindowTest::staticElements_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("pos");

    QTest::newRow("intro 1") << "text_button2"
                             << "Manchmal weiss man nicht wie man eine Farbe beschreiben soll. "
                                "Der RGB-"
                             << QPoint(5, 5);
    QTest::newRow("intro 2") << "text_button21"
                             << "Wert beschreibt die Farbe genau. Mit der Farbauswahl können Sie "
                                "eine"
                             << QPoint(5, 30);
    QTest::newRow("intro 3") << "text_button22"
                             << "Farbe selber machen und sehen den RGB-Wert oder einen RGB-Wert"
                             << QPoint(5, 55);
    QTest::newRow("intro 4") << "text_button23"
                             << "eingeben um eine Farbe sehen zu können. Mit der Maus oder der "
                                "Tastatur."
                             << QPoint(5, 80);
    QTest::newRow("button") << "button2"
                            << "Farbauswahl" << QPoint(5, 125);
    QTest::newRow("separator") << "text_button8"
                               << " ... oder ..." << QPoint(200, 180);
    QTest::newRow("pick 1") << "text_button4"
                            << "Sie sehen eine Farbe und wollen genau diese haben? Kein Problem."
                            << QPoint(5, 230);
    QTest::newRow("pick 2") << "text_button41"
                            << "Zeigen Sie mit der Maus auf diese Farbe und drücken die F-Taste."
                            << QPoint(5, 255);
}

void MainWindowTest::staticElements()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QPoint, pos);

    auto *widget = area()->findChild<QWidget *>(name);
    QVERIFY(widget);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QVERIFY(!label->wordWrap());
    } else {
        auto *button = qobject_cast<QPushButton *>(widget);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
    }
    QCOMPARE(widget->pos(), pos);
    QCOMPARE(widget->size(), widget->sizeHint());
    QCOMPARE(widget->font(), QApplication::font(widget));
    QVERIFY(widget->styleSheet().isEmpty());
    QVERIFY(widget->isVisible());
}

void MainWindowTest::onlyStaticElementsAtStart()
{
    QCOMPARE(area()->findChildren<QWidget *>().size(), 8);
    for (const char *row : {"text71", "text72", "text1", "text2"}) {
        QVERIFY2(!m_app->findChild<QWidget *>(QLatin1String(row)), row);
    }
}

void MainWindowTest::exitAndCloseEndTheLoop_data()
{
    QTest::addColumn<bool>("useExit");
    QTest::newRow("Datei, Exit") << true;
    QTest::newRow("window closed") << false;
}

void MainWindowTest::exitAndCloseEndTheLoop()
{
    QFETCH(bool, useExit);
    QMainWindow *app = m_app.get();
    QTimer::singleShot(0, app, [app, useExit] {
        if (useExit) {
            app->menuBar()->actions().first()->menu()->actions().first()->trigger();
        } else {
            app->close();
        }
    });
    QCOMPARE(exec_within_limit(), 0);
}

void MainWindowTest::resultRows_data()
{
    QTest::addColumn<bool>("screenPickRow");
    QTest::addColumn<QString>("swatchName");
    QTest::addColumn<int>("blanks");
    QTest::addColumn<QPoint>("swatchPos");
    QTest::addColumn<QString>("textName");
    QTest::addColumn<QPoint>("textPos");
    QTest::newRow("colour-dialog row")
        << false << "text71" << 24 << QPoint(120, 135) << "text72" << QPoint(220, 135);
    QTest::newRow("screen-pick row")
        << true << "text1" << 52 << QPoint(5, 285) << "text2" << QPoint(120, 285);
}

void MainWindowTest::resultRows()
{
    QFETCH(bool, screenPickRow);
    QFETCH(QString, swatchName);
    QFETCH(int, blanks);
    QFETCH(QPoint, swatchPos);
    QFETCH(QString, textName);
    QFETCH(QPoint, textPos);
    const ResultRow &row = screenPickRow ? screen_pick_row : color_dialog_row;

    show_result(m_app.get(), row, QStringLiteral("#ffffff"), Rgb{255, 255, 255});
    auto *swatch = area()->findChild<QLabel *>(swatchName);
    auto *text = area()->findChild<QLabel *>(textName);
    QVERIFY(swatch && text);
    QVERIFY(swatch->isVisible() && text->isVisible());
    QCOMPARE(swatch->text(), QString(blanks, QLatin1Char(' ')));
    QCOMPARE(swatch->pos(), swatchPos);
    QCOMPARE(swatch->size(), blanks_size(blanks));
    QCOMPARE(swatch->font(), QApplication::font(swatch));
    QCOMPARE(text->pos(), textPos);
    QCOMPARE(text->text(), QStringLiteral("RGB-Wert: (255, 255, 255)"));
    QCOMPARE(text->font(), QApplication::font(text));
    const int longWidth = text->width();

    show_result(m_app.get(), row, QStringLiteral("#0102ff"), Rgb{1, 2, 255});
    QCOMPARE(area()->findChildren<QLabel *>(swatchName).size(), 1);
    QCOMPARE(area()->findChild<QLabel *>(swatchName), swatch);
    QCOMPARE(area()->findChild<QLabel *>(textName), text);
    QCOMPARE(swatch->pos(), swatchPos);
    QCOMPARE(swatch->size(), blanks_size(blanks));
    QCOMPARE(swatch->palette().color(QPalette::Window), QColor(1, 2, 255));
    QVERIFY(swatch->autoFillBackground());
    QCOMPARE(text->pos(), textPos);
    QCOMPARE(text->text(), QStringLiteral("RGB-Wert: (1, 2, 255)"));
    QCOMPARE(text->size(), text->sizeHint());
    QVERIFY(text->width() < longWidth);
    QCOMPARE(text->palette().color(QPalette::Window), area()->palette().color(QPalette::Window));
    // The text lies above the swatch where the two overlap.
    const QObjectList stack = area()->children();
    QVERIFY(stack.indexOf(text) > stack.indexOf(swatch));
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
}

void MainWindowTest::rowsAreIndependent()
{
    show_result(m_app.get(), screen_pick_row, QStringLiteral("#000000"), Rgb{0, 0, 0});
    QVERIFY(!m_app->findChild<QLabel *>(QStringLiteral("text71")));
    QVERIFY(!m_app->findChild<QLabel *>(QStringLiteral("text72")));

    show_result(m_app.get(), color_dialog_row, QStringLiteral("#ff0000"), Rgb{255, 0, 0});
    QCOMPARE(m_app->findChild<QLabel *>(QStringLiteral("text2"))->text(),
             QStringLiteral("RGB-Wert: (0, 0, 0)"));
    QCOMPARE(m_app->findChild<QLabel *>(QStringLiteral("text1"))->palette().color(QPalette::Window),
             QColor(Qt::black));
    QCOMPARE(m_app->findChild<QLabel *>(QStringLiteral("text72"))->text(),
             QStringLiteral("RGB-Wert: (255, 0, 0)"));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
