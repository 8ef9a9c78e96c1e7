#pragma once

// Test helpers on every platform: how long a test waits, Zinobra's window as a test starts and
// reads it, and proof that a key a test pressed has reached a window.

#include "color_format.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QMainWindow;
class QProcess;
class QWidget;
class QWindow;

// The longest a test waits for something that happens at once on an idle machine: five seconds,
// doubled on fewer than four processors, and multiplied by the load per processor where that is
// higher, as the machine is loaded at the time of the wait; ZINOBRA_TIME_SCALE (a whole number)
// multiplies it instead, for a machine slower still.
int wait_limit_ms();

// A wait for something that takes longer: ms on an idle machine, scaled as wait_limit_ms().
int scaled_ms(int ms);

// QTRY_VERIFY and QTRY_COMPARE, with the wait limit in place of Qt's fixed five seconds.
#define TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, wait_limit_ms())
#define TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, wait_limit_ms())

// Builds Zinobra's window at pos (where the window system lets a program place its windows) and
// shows it with the keyboard focus; nullptr when it does not get the focus.
std::unique_ptr<QMainWindow> start_app(QPoint pos);

// The program that a test starts as a user would: the build's own, given as built, unless a rig
// names another in ZINOBRA_PROGRAM (the arm64 package's, run under emulation).
QString program_under_test(const char *built);

// The text of the window's label of that name; empty while the label does not exist.
QString label_text(const QWidget *app, const char *name);

// What a result row's RGB text reads for the colour: "RGB-Wert: (r, g, b)", written out here
// rather than by the program's own formatting.
QString rgb_wert(Rgb color);

// Runs a tool to its end, the event loop going on meanwhile (a Wayland client answers the
// compositor while wtype types), within limitMs (the wait limit unless given; after it the tool
// is ended). Its standard output; none when it failed, could not start or took longer.
std::optional<QByteArray> run_tool(const QString &program, const QStringList &arguments,
                                   int limitMs = 0);

#ifdef Q_OS_UNIX
// Starts program as a user's desktop session starts it (tests/support/as-user.sh): with the
// rig's display, bus, runtime and desktop variables, and none of the test's own (Qt Test's
// QT_QTESTLIB_RUNNING, the rig's tool variables). pairs ("NAME=VALUE") are what the test sets
// for the program on purpose. The process is the program itself once it has started.
void start_as_user(QProcess &process, const QString &program, const QStringList &arguments = {},
                   const QStringList &pairs = {});
#endif

// Runs the application's event loop as QApplication::exec() does, but ends it with
// timed_out_exit_code when nothing else has within the wait limit.
constexpr int timed_out_exit_code = 124;
int exec_within_limit();

// Counts the presses of one key that reach a window, auto-repeated ones apart. It sees them
// before anything of the program does, even a filter of the whole application, so a test knows
// that a key it pressed has arrived, whatever the program then does with it.
class KeyPresses : public QObject
{
  public:
    KeyPresses(const QWindow *window, int key);

    int presses = 0;
    int repeats = 0;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    const QWindow *m_window;
    int m_key;
};
