// The colour dialog and the Info boxes, opened from the window's own button and menu, on a
// real X server so that real key presses can try to reach the window behind them.
#include "modal_dialogs.h"
#include "test_support.h"
#include "x11_test_support.h"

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
#include <QWindow>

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
        if (!m_file.open()) {
            qFatal("cannot make a temporary file for standard output");
        }
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~CapturedStdout() { text(); }
    // What was written and flushed so far; restores standard output. Qt Test reports a failed
    // check on standard output too: once the test has failed, what was collected is passed on.
    QString text()
    {
        if (m_saved >= 0) {
            dup2(m_saved, STDOUT_FILENO);
            close(m_saved);
            m_saved = -1;
            m_file.seek(0);
            m_text = m_file.readAll();
            if (QTest::currentTestFailed()) {
                std::fwrite(m_text.constData(), 1, size_t(m_text.size()), stdout);
                std::fflush(stdout);
            }
        }
        return QString::fromUtf8(m_text);
    }

  private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QByteArray m_text;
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
    // Presses a real f over a known colour while a modal box is open: the box gets the key, and
    // nothing is picked.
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
    // The box has the keyboard focus, as on a desktop; until then the key would go to the
    // window behind, where Qt drops it for the box.
    TRY_VERIFY(modal->isActiveWindow());
    KeyPresses keys(modal->windowHandle(), Qt::Key_F);
    QVERIFY(press_f_at(outside_window));
    // Once the press has arrived, whatever the program does with it has been done.
    TRY_COMPARE(keys.presses, 1);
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
        CapturedStdout output;
        const auto choose = [&](QWidget *modal) {
            title = modal->windowTitle();
            pressFBehindModal(modal);
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            QVERIFY(dialog);
            dialog->setCurrentColor(choice.color);
            QTest::keyClick(dialog, Qt::Key_Return);
        };
        const bool chosen = with_modal([this] { clickFarbauswahl(); }, choose);
        const QString printed = output.text();
        QVERIFY(chosen);
        QCOMPARE(printed, choice.line);
        QCOMPARE(title, QStringLiteral("Wählen Sie ihre Farbe aus"));
        QCOMPARE(label("text72")->text(), choice.text);
        QCOMPARE(label("text71")->palette().color(QPalette::Window), choice.color);
        QVERIFY(!label("text1") && !label("text2"));
    }
    QCOMPARE(m_app->findChildren<QLabel *>("text71").size(), 1);
}

void DialogsTest::cancelledColorDialogKeepsTheRow()
{
    const auto cancel = [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); };
    const auto choose987 = [](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        dialog->setCurrentColor(QColor(9, 8, 7));
        QTest::keyClick(dialog, Qt::Key_Return);
    };
    // Escape before any result, then Escape after one: the row stays as it was.
    for (int round = 0; round < 2; ++round) {
        CapturedStdout output;
        const bool cancelled = with_modal([this] { clickFarbauswahl(); }, cancel);
        const QString printed = output.text();
        QVERIFY(cancelled);
        QCOMPARE(printed, QStringLiteral("abgebrochen\n"));
        if (round == 0) {
            QVERIFY(!label("text71") && !label("text72"));
            QVERIFY(with_modal([this] { clickFarbauswahl(); }, choose987));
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
    const auto confirm = [&](QWidget *modal) {
        shown = ShownBox(modal);
        pressFBehindModal(modal);
        QTest::keyClick(modal, Qt::Key_Return);
    };
    QVERIFY(with_modal([this] { infoEntry(0)->trigger(); }, confirm));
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
        const auto reply = [&](QWidget *modal) {
            shown = ShownBox(modal);
            pressFBehindModal(modal);
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            if (answer == QMessageBox::Escape) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                QVERIFY(box->button(answer));
                box->button(answer)->click();
            }
        };
        QVERIFY(with_modal([this] { infoEntry(1)->trigger(); }, reply));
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
