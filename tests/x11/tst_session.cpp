// A long session as a user might have it, on a real X server: a burst of 10,000 picks, 50 uses
// of the colour dialog, 50 openings of each Info box, then Exit. Run under the sanitizers, it
// shows that nothing leaks or breaks on the way.
#include "modal_dialogs.h"
#include "test_support.h"
#include "x11_test_support.h"

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

class SessionTest : public QObject
{
    Q_OBJECT

  public slots:
    void openUrl(const QUrl & /*url*/) { ++m_opened; }

  private slots:
    void longSession();

  private:
    int m_opened = 0;
};

void SessionTest::longSession()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    set_root_color({3, 5, 7});
    const std::unique_ptr<QMainWindow> app = start_app({600, 100});
    QVERIFY(app);
    const auto text = [&app](const char *name) { return label_text(app.get(), name); };

    const QPoint outside(100, 700);
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(outside.x()),
                     QString::number(outside.y()), QStringLiteral("key"), QStringLiteral("--delay"),
                     QStringLiteral("0"), QStringLiteral("--repeat"), QStringLiteral("10000"),
                     QStringLiteral("f")},
                    scaled_ms(60000)));
    // One more pick at a new colour comes after all of the burst.
    set_root_color({9, 8, 7});
    QVERIFY(press_f_at(outside));
    QTRY_COMPARE_WITH_TIMEOUT(text("text2"), rgb_wert({9, 8, 7}), scaled_ms(60000));

    auto *button2 = app->findChild<QPushButton *>(QStringLiteral("button2"));
    for (int i = 0; i < 50; ++i) {
        const auto choose = [i](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            QVERIFY(dialog);
            dialog->setCurrentColor(QColor(i, 255 - i, 2 * i));
            QTest::keyClick(dialog, i % 5 == 4 ? Qt::Key_Escape : Qt::Key_Return);
        };
        QVERIFY(with_modal([button2] { button2->click(); }, choose));
    }
    QCOMPARE(text("text72"), rgb_wert({48, 207, 96}));

    const QList<QAction *> info = app->menuBar()->actions().at(1)->menu()->actions();
    const auto confirm = [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); };
    for (int i = 0; i < 50; ++i) {
        const auto reply = [i](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            box->button(i % 2 ? QMessageBox::Yes : QMessageBox::No)->click();
        };
        QVERIFY(with_modal([&info] { info.at(0)->trigger(); }, confirm));
        QVERIFY(with_modal([&info] { info.at(1)->trigger(); }, reply));
    }
    QCOMPARE(m_opened, 25);
    QCOMPARE(text("text2"), rgb_wert({9, 8, 7}));

    QAction *exit = app->menuBar()->actions().at(0)->menu()->actions().at(0);
    QTimer::singleShot(0, exit, &QAction::trigger);
    QCOMPARE(exec_within_limit(), 0);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
