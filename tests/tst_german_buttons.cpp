// On a German system Qt's own texts speak German; Zinobra's texts are German anyway.
// Runs with a German locale from the test's environment.
#include "info_menu.h"
#include "qt_translations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class GermanButtonsTest : public QObject
{
    Q_OBJECT

  private slots:
    void questionBoxAnswersJaNein();
};

void GermanButtonsTest::questionBoxAnswersJaNein()
{
    QCOMPARE(QLocale().language(), QLocale::German);
    install_qt_translations(qApp);

    QWidget app;
    app.show();
    QStringList captions;
    QTimer::singleShot(100, &app, [&captions] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No}) {
            captions << box->button(button)->text().remove(QLatin1Char('&'));
        }
        box->button(QMessageBox::No)->click();
    });
    info_homepage(&app);
    QCOMPARE(captions, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
}

QTEST_MAIN(GermanButtonsTest)
#include "tst_german_buttons.moc"
