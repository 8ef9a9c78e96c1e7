// On a German system Qt's own texts speak German; Zinobra's texts are German anyway.
// Runs with a German locale from the test's environment.
#include "info_menu.h"
#include "modal_dialogs.h"
#include "qt_translations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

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
    const auto readAndAnswerNo = [&captions](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No}) {
            QVERIFY(box->button(button));
            captions << box->button(button)->text().remove(QLatin1Char('&'));
        }
        box->button(QMessageBox::No)->click();
    };
    QVERIFY(with_modal([&app] { info_homepage(&app); }, readAndAnswerNo));
    QCOMPARE(captions, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
}

QTEST_MAIN(GermanButtonsTest)
#include "tst_german_buttons.moc"
