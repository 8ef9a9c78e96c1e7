#include "window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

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

// Takes a fixed window back out of the maximized or full-screen state.
// Qt's own Wayland decorations ask for that state whatever the window's size limits (Qt 6.4's
// maximize button, Qt 6.8's title-bar double-click), and set it on the QWindow at once, before
// the compositor answers; GNOME grants it (the frame jumps to the top-left corner), a compositor
// that refuses sends nothing back, so only the QWindow's own signal tells in both cases: with
// Qt's frame the state is taken back as soon as it is set.
// Where the compositor draws the frame, the state is the compositor's to set, and only a state
// that gives the window another size is taken back (Hyprland's maximize). Hyprland puts every
// window into the maximized state as it maps and never takes it out, and takes a request to
// leave it as one to enter it: a request for a state that left the size as it was would
// maximize the window there, and the next request would restore it, and so on for ever.
// Each state the compositor then applies changes the frame's margins (no shadows while
// maximized), so Qt 6.8 draws into buffers of other sizes, and takes into them only what is
// repainted; a widget that fills its own background (a result row) is left out of its parent's
// repaint, so every widget is repainted.
// On X11 a window manager that maximizes it all the same (labwc through XWayland) puts it back
// at the screen's corner: there the hold takes back every such state, and keeps the place where
// the window last stood at its own size.
class StateHold : public QObject
{
  public:
    StateHold(QWidget *window, bool onX11) : QObject(window), m_window(window), m_onX11(onX11) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_handle) {
            m_handle = m_window->windowHandle();
            if (m_handle) {
                m_handle->installEventFilter(this);
                connect(m_handle, &QWindow::windowStateChanged, this, [this] {
                    if (m_onX11 || !m_handle->frameMargins().isNull() || m_resized) {
                        takeBack();
                    }
                    m_resized = false;
                });
            }
        } else if (watched == m_handle && event->type() == QEvent::WindowStateChange) {
            update_all(m_window);
        } else if (watched == m_handle && !m_onX11 && event->type() == QEvent::Resize &&
                   static_cast<QResizeEvent *>(event)->size() != m_window->minimumSize()) {
            // Qt 6.11 resizes the window to the compositor's size before it tells of the state
            // that came with it; Hyprland's maximize comes in the state the window had all along.
            // Sizes that Qt tries before the window is first shown are not the compositor's.
            if (m_handle->windowStates() & sized_by_the_screen) {
                takeBack();
            } else if (m_handle->isExposed()) {
                m_resized = true;
            }
        } else if (watched == m_handle && m_onX11 &&
                   (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                   m_handle->size() == m_window->minimumSize()) {
            // Back at its own size after it was taken out of the state: once at its place.
            if (m_returning && m_handle->framePosition() != *m_place) {
                m_handle->setFramePosition(*m_place);
            } else {
                m_place = m_handle->framePosition();
            }
            m_returning = false;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void takeBack()
    {
        if (m_handle->windowStates() & sized_by_the_screen) {
            m_handle->setWindowStates(m_handle->windowStates() & ~sized_by_the_screen);
            m_returning = m_place.has_value();
        }
    }

    QWidget *m_window;
    bool m_onX11;
    QWindow *m_handle = nullptr;
    // The compositor gave the window another size since it last set the window's state.
    bool m_resized = false;
    std::optional<QPoint> m_place;
    bool m_returning = false;
};

// The Motif hints: which of the next fields count, then the functions and the decorations.
// A set ALL bit would turn the other bits into the ones left out; Qt sets it only with no other.
constexpr uint32_t mwm_hints_functions = 1;
constexpr uint32_t mwm_hints_decorations = 2;
constexpr uint32_t mwm_all = 1;
constexpr uint32_t mwm_func_resize = 2;
constexpr uint32_t mwm_func_maximize = 16;
constexpr uint32_t mwm_decor_resize_handles = 4;
constexpr uint32_t mwm_decor_maximize = 64;

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Takes resizing and maximizing out of the Motif hints that Qt wrote for the window: Qt offers
// resizing whenever it offers any function, even with the size fixed, so a window manager that
// goes by these hints would offer both.
void drop_resize_from_motif_hints(xcb_connection_t *connection, xcb_window_t window)
{
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr));
    if (!atom) {
        return;
    }
    Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, atom->atom, 0, 5),
        nullptr));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 12) {
        return;
    }
    const int length = xcb_get_property_value_length(property.get()) / 4;
    auto *hints = static_cast<uint32_t *>(xcb_get_property_value(property.get()));
    if ((hints[0] & mwm_hints_functions) && !(hints[1] & mwm_all)) {
        hints[1] &= ~(mwm_func_resize | mwm_func_maximize);
    }
    if ((hints[0] & mwm_hints_decorations) && !(hints[2] & mwm_all)) {
        hints[2] &= ~(mwm_decor_resize_handles | mwm_decor_maximize);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, atom->atom, 32,
                        static_cast<uint32_t>(length), hints);
    xcb_flush(connection);
}

// Qt writes the Motif hints whenever it applies the window's flags (as it creates the native
// window, and again at each change of flags, which hides the window first). The show event
// comes after that and before the window is mapped, so the window manager never sees Qt's own.
class MotifHints : public QObject
{
  public:
    MotifHints(QWidget *window, xcb_connection_t *connection)
        : QObject(window), m_window(window), m_connection(connection)
    {
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle() &&
            m_window->windowHandle()->handle()) {
            drop_resize_from_motif_hints(m_connection,
                                         static_cast<xcb_window_t>(m_window->winId()));
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget *m_window;
    xcb_connection_t *m_connection;
};

} // namespace

// The X11 window manager learns from the fixed size and the Motif hints that the window is
// neither resized nor maximized; on Wayland, where Qt may draw the frame itself and a compositor
// may maximize it all the same, the window also keeps out of the maximized state. Qt names its
// Wayland plugins "wayland", "wayland-egl", "wayland-brcm", ...
void window_frame::make_fixed(QWidget *window)
{
    // Qt's offscreen platform, too, may have an X11 interface, without X windows.
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
        window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        window->installEventFilter(new MotifHints(window, x11->connection()));
        window->installEventFilter(new StateHold(window, true));
    } else if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        window->installEventFilter(new StateHold(window, false));
    }
}
