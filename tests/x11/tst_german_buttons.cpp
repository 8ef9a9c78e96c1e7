// On a German system Qt's own texts speak German; Zinobra's texts are German anyway.
// Runs with a German locale from the test's environment, on an X server.
#include "info_menu.h"
#include "modal_dialogs.h"
#include "qt_translations.h"
#include "test_support.h"
#include "x11_test_support.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class GermanButtonsTest : public QObject
{
    Q_OBJECT

  private slots:
    void questionBoxAnswersJaNein();
    void programAnswersJa();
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

// The real program, as a user on a German desktop starts it: its question box takes the J of
// "&Ja" for yes (one that says "&Yes" would take the Y), and the homepage goes to the browser.
void GermanButtonsTest::programAnswersJa()
{
    // The browser that Qt finds first: it writes down the address it is given.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString opened = bin.filePath(QStringLiteral("opened"));
    QFile browser(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(browser.open(QIODevice::WriteOnly));
    // Written in full before it is there under its name.
    browser.write(
        "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo \"$*\" >opening && mv opening opened\n");
    browser.close();
    QVERIFY(browser.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QProcess zinobra;
    zinobra.setProcessChannelMode(QProcess::ForwardedChannels);
    start_as_user(
        zinobra, QStringLiteral(ZINOBRA_EXECUTABLE), {},
        {QStringLiteral("PATH=") + bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH")});
    QVERIFY(zinobra.waitForStarted(wait_limit_ms()));
    const auto end = qScopeGuard([&zinobra] {
        zinobra.kill();
        zinobra.waitForFinished(wait_limit_ms());
    });
    const QStringList windows =
        shown_windows(zinobra.processId(), {QStringLiteral("--sync"), QStringLiteral("--name"),
                                            QStringLiteral("^Zinobra$")});
    QCOMPARE(windows.size(), 1);
    const QString window = windows.first();

    // "Info" is the menu right of "Datei", at the menu bar's left end; "Homepage" is its last
    // entry.
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                     QStringLiteral("15"), QStringLiteral("8"), QStringLiteral("click"),
                     QStringLiteral("1")}));
    // The main window and the menu.
    TRY_COMPARE(shown_windows(zinobra.processId()).size(), 2);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Right"), QStringLiteral("Up"),
                     QStringLiteral("Return")}));
    // The menu closes as the box opens; a search that meets the closing menu fails, so it is
    // tried again.
    QStringList boxes;
    TRY_COMPARE((boxes = shown_windows(zinobra.processId(),
                                       {QStringLiteral("--name"), QStringLiteral("^Info$")}))
                    .size(),
                1);
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), boxes.first(),
                     QStringLiteral("key"), QStringLiteral("j")}));
    TRY_VERIFY(QFile::exists(opened));
    QFile address(opened);
    QVERIFY(address.open(QIODevice::ReadOnly));
    QCOMPARE(address.readAll(), QByteArray("https://zinobra.example.org/\n"));
}

QTEST_MAIN(GermanButtonsTest)
#include "tst_german_buttons.moc"
