#include "window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace
{

constexpr Qt::WindowStates sized_by_the_screen = Qt::WindowMaximized | Qt::WindowFullScreen;

// Takes a fixed window straight back out of the maximized or full-screen state. Qt's own Wayland
// decorations ask for that state whatever the window's size limits (Qt 6.4's maximize button,
// Qt 6.8's title-bar double-click), and set it on the QWindow at once, before the compositor
// answers; GNOME 48 grants it (the frame jumps to the top-left corner), a compositor that refuses
// sends nothing back, so only the QWindow's own signal tells in both cases.
class StateHold : public QObject
{
  public:
    explicit StateHold(QWidget *window) : QObject(window), m_window(window) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_held) {
            if (QWindow *handle = m_window->windowHandle()) {
                m_held = true;
                connect(handle, &QWindow::windowStateChanged, this, [this, handle] {
                    if (handle->windowStates() & sized_by_the_screen) {
                        handle->setWindowStates(handle->windowStates() & ~sized_by_the_screen);
                        // A stopgap: back at its size on Qt 6.8, the widgets that fill their
                        // own background (the result rows) can stay unpainted, and this repaint
                        // brings them back in most runs, not all. The frame's margins change
                        // with the state (no shadows while maximized), so Qt's buffers change
                        // size while the inner size stays; yet a whole repaint once the frame
                        // is back in place still leaves the rows' area unpainted.
                        m_window->update();
                    }
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget *m_window;
    bool m_held = false;
};

} // namespace

// The window system takes the frame from the window's fixed size; on Wayland, where Qt may draw
// the frame itself, the window also keeps out of the maximized state.
void window_frame::make_fixed(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        window->installEventFilter(new StateHold(window));
    }
}
