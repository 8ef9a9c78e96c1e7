// The colour dialog and the Info boxes, opened from the window's own button and menu, on a
// real X server so that real key presses can try to reach the window behind them.
#include "modal_dialogs.h"
#include "test_support.h"

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{

// Collects what the code under test writes to standard output.
class CapturedStdout
{
  public:
    CapturedStdout()
    {
        m_file.open();
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~CapturedStdout() { restore(); }
    // What was written and flushed so far; restores standard output.
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

  private:
    void restore()
    {
        if (m_saved >= 0) {
            dup2(m_saved, STDOUT_FILENO);
            close(m_saved);
            m_saved = -1;
        }
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

const QPoint outside_window(100, 700);

// What a message box showed, kept for checking after it has closed.
struct ShownBox {
    ShownBox() = default;
    explicit ShownBox(QWidget *modal)
    {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            buttonCount = int(box->buttons().size());
        }
    }
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
};

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

  public slots:
    void openUrl(const QUrl &url) { m_opened << url; }

  private slots:
    void init();
    void cleanup();

    void colorDialogShowsTheChoice();
    void cancelledColorDialogKeepsTheRow();
    void versionBox();
    void homepageQuestion_data();
    void homepageQuestion();

  private:
    QLabel *label(const char *name) const { return m_app->findChild<QLabel *>(name); }
    QAction *infoEntry(int index) const
    {
        return m_app->menuBar()->actions().at(1)->menu()->actions().at(index);
    }
    void clickFarbauswahl() const { m_app->findChild<QPushButton *>("button2")->click(); }
    // Presses a real f over a known colour while a modal box is open: nothing may be picked.
    void pressFBehindModal(QWidget *modal);

    std::unique_ptr<QMainWindow> m_app;
    QList<QUrl> m_opened;
};

void DialogsTest::init()
{
    set_root_color({0, 128, 0});
    m_app = start_app({600, 100});
    QVERIFY(m_app);
    m_opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
}

void DialogsTest::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    m_app.reset();
}

void DialogsTest::pressFBehindModal(QWidget *modal)
{
    QVERIFY(press_f_at(outside_window));
    QTest::qWait(300);
    QVERIFY(modal->isVisible());
    QVERIFY(!label("text2"));
}

void DialogsTest::colorDialogShowsTheChoice()
{
    const struct {
        QColor color;
        QString line;
        QString text;
    } choices[] = {
        {QColor(255, 0, 0), "(255, 0, 0) #ff0000\n", "RGB-Wert: (255, 0, 0)"},
        {QColor(1, 2, 255), "(1, 2, 255) #0102ff\n", "RGB-Wert: (1, 2, 255)"},
    };
    for (const auto &choice : choices) {
        QString title;
        when_modal([&](QWidget *modal) {
            title = modal->windowTitle();
            pressFBehindModal(modal);
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            QVERIFY(dialog);
            dialog->setCurrentColor(choice.color);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        CapturedStdout output;
        clickFarbauswahl();
        QCOMPARE(output.text(), choice.line);
        QCOMPARE(title, QStringLiteral("Wählen Sie ihre Farbe aus"));
        QCOMPARE(label("text72")->text(), choice.text);
        QCOMPARE(label("text71")->palette().color(QPalette::Window), choice.color);
        QVERIFY(!label("text1") && !label("text2"));
    }
    QCOMPARE(m_app->findChildren<QLabel *>("text71").size(), 1);
}

void DialogsTest::cancelledColorDialogKeepsTheRow()
{
    // Escape before any result, then Escape after one: the row stays as it was.
    for (int round = 0; round < 2; ++round) {
        when_modal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        CapturedStdout output;
        clickFarbauswahl();
        QCOMPARE(output.text(), QStringLiteral("abgebrochen\n"));
        if (round == 0) {
            QVERIFY(!label("text71") && !label("text72"));
            when_modal([](QWidget *modal) {
                qobject_cast<QColorDialog *>(modal)->setCurrentColor(QColor(9, 8, 7));
                QTest::keyClick(modal, Qt::Key_Return);
            });
            clickFarbauswahl();
        }
        if (round == 1) {
            QCOMPARE(label("text72")->text(), QStringLiteral("RGB-Wert: (9, 8, 7)"));
            QCOMPARE(label("text71")->palette().color(QPalette::Window), QColor(9, 8, 7));
        }
    }
}

void DialogsTest::versionBox()
{
    ShownBox shown;
    when_modal([&](QWidget *modal) {
        shown = ShownBox(modal);
        pressFBehindModal(modal);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    infoEntry(0)->trigger();
    QCOMPARE(shown.title, QStringLiteral("Info"));
    QCOMPARE(shown.text, QStringLiteral("Version 0.1"));
    QCOMPARE(shown.icon, QMessageBox::Information);
    QCOMPARE(shown.buttonCount, 1);
    QVERIFY(!label("text71") && !label("text2"));
}

void DialogsTest::homepageQuestion_data()
{
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<int>("opened");
    using Answers = QList<QMessageBox::StandardButton>;
    QTest::newRow("no") << Answers{QMessageBox::No} << 0;
    QTest::newRow("box closed") << Answers{QMessageBox::Escape} << 0;
    QTest::newRow("yes") << Answers{QMessageBox::Yes} << 1;
    QTest::newRow("yes twice") << Answers{QMessageBox::Yes, QMessageBox::Yes} << 2;
}

void DialogsTest::homepageQuestion()
{
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(int, opened);
    for (QMessageBox::StandardButton answer : answers) {
        ShownBox shown;
        when_modal([&](QWidget *modal) {
            shown = ShownBox(modal);
            pressFBehindModal(modal);
            if (answer == QMessageBox::Escape) {
                QTest::keyClick(modal, Qt::Key_Escape);
            } else {
                qobject_cast<QMessageBox *>(modal)->button(answer)->click();
            }
        });
        infoEntry(1)->trigger();
        QCOMPARE(shown.title, QStringLiteral("Info"));
        QCOMPARE(shown.text,
                 QStringLiteral("Möchten Sie die Hersteller Homepage "
                                "https://zinobra.example.org/ in Ihrem Browser öffnen?"));
        QCOMPARE(shown.icon, QMessageBox::Question);
        QCOMPARE(shown.buttons, QMessageBox::Yes | QMessageBox::No);
    }
    QCOMPARE(m_opened.size(), opened);
    for (const QUrl &url : m_opened) {
        QCOMPARE(url, QUrl(QStringLiteral("https://zinobra.example.org/")));
    }
}

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
