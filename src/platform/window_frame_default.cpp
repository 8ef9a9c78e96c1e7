#include "window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace
{

constexpr Qt::WindowStates sized_by_the_screen = Qt::WindowMaximized | Qt::WindowFullScreen;

// Marks the widget and all its widgets for repainting: a parent's own repaint leaves out the
// children that fill their own background.
void update_all(QWidget *widget)
{
    widget->update();
    for (QObject *child : widget->children()) {
        if (child->isWidgetType()) {
            update_all(static_cast<QWidget *>(child));
        }
    }
}

// Takes a fixed window straight back out of the maximized or full-screen state. Qt's own Wayland
// decorations ask for that state whatever the window's size limits (Qt 6.4's maximize button,
// Qt 6.8's title-bar double-click), and set it on the QWindow at once, before the compositor
// answers; GNOME grants it (the frame jumps to the top-left corner), a compositor that refuses
// sends nothing back, so only the QWindow's own signal tells in both cases.
// Each state the compositor then applies changes the frame's margins (no shadows while
// maximized), so Qt 6.8 draws into buffers of other sizes, and takes into them only what is
// repainted; a widget that fills its own background (a result row) is left out of its parent's
// repaint, so every widget is repainted.
class StateHold : public QObject
{
  public:
    explicit StateHold(QWidget *window) : QObject(window), m_window(window) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_handle) {
            m_handle = m_window->windowHandle();
            if (m_handle) {
                m_handle->installEventFilter(this);
                connect(m_handle, &QWindow::windowStateChanged, this, [handle = m_handle] {
                    if (handle->windowStates() & sized_by_the_screen) {
                        handle->setWindowStates(handle->windowStates() & ~sized_by_the_screen);
                    }
                });
            }
        } else if (watched == m_handle && event->type() == QEvent::WindowStateChange) {
            update_all(m_window);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget *m_window;
    QWindow *m_handle = nullptr;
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
