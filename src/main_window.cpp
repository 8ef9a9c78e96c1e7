#include "main_window.h"

#include "color_dialog.h"
#include "info_menu.h"
#include "platform/window_frame.h"
#include "resource_dir.h"
#include "screen_pick.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>

namespace
{

struct StaticText {
    const char *name;
    const char *text;
    QPoint pos;
};

// The intro lines break exactly here; the button sits between the fourth and " ... oder ...".
constexpr StaticText intro_texts[] = {
    {"text_button2",
     "Manchmal weiss man nicht wie man eine Farbe beschreiben soll. Der RGB-",
     {5, 5}},
    {"text_button21",
     "Wert beschreibt die Farbe genau. Mit der Farbauswahl können Sie eine",
     {5, 30}},
    {"text_button22", "Farbe selber machen und sehen den RGB-Wert oder einen RGB-Wert", {5, 55}},
    {"text_button23",
     "eingeben um eine Farbe sehen zu können. Mit der Maus oder der Tastatur.",
     {5, 80}},
};
constexpr StaticText pick_texts[] = {
    {"text_button8", " ... oder ...", {200, 180}},
    {"text_button4", "Sie sehen eine Farbe und wollen genau diese haben? Kein Problem.", {5, 230}},
    {"text_button41", "Zeigen Sie mit der Maus auf diese Farbe und drücken die F-Taste.", {5, 255}},
};

void add_label(QWidget *area, const StaticText &element)
{
    auto *label = new QLabel(QString::fromUtf8(element.text), area);
    label->setObjectName(QLatin1String(element.name));
    label->move(element.pos);
}

// Only a lowercase f picks: Shift and Caps Lock give "F" and are left alone.
class FKeyBinding : public QObject
{
  public:
    explicit FKeyBinding(QMainWindow *app) : QObject(app), m_app(app) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->text() == QLatin1String("f")) {
                read_color(m_app, key);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QMainWindow *m_app;
};

// Holds the window within its minimum and maximum size, whatever size the window system gives
// it. Qt 6.8's Wayland plugin applies the size of a compositor's configure event as it comes
// (Qt 6.4's bounded it by the window's limits), though the window has told the compositor its
// fixed size (xdg-toplevel min = max), and sway's "resize set" asks for another all the same.
class SizeLimits : public QObject
{
  public:
    explicit SizeLimits(QWidget *window) : QObject(window), m_window(window) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent *>(event)->size();
            const QSize limited =
                size.expandedTo(m_window->minimumSize()).boundedTo(m_window->maximumSize());
            if (limited != size) {
                m_window->resize(limited);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget *m_window;
};

} // namespace

QMainWindow *build_app()
{
    auto *app = new QMainWindow;
    auto *area = new QWidget(app);
    area->setFixedSize(500, 400);
    app->setCentralWidget(area);
    app->setWindowTitle(QStringLiteral("Zinobra"));
    app->layout()->setSizeConstraint(QLayout::SetFixedSize);
    window_frame::make_fixed(app);
    app->installEventFilter(new SizeLimits(app));
    app->setWindowIcon(QIcon(resource_dir() + QStringLiteral("/icon.ico")));

    QMenuBar *menubar = new QMenuBar(app);
    QMenu *filemenu = menubar->addMenu(QStringLiteral("Datei"));
    filemenu->setObjectName(QStringLiteral("filemenu"));
    QObject::connect(filemenu->addAction(QStringLiteral("Exit")), &QAction::triggered, app,
                     [] { QApplication::quit(); });
    app->setMenuBar(menubar);
    menubar->setObjectName(QStringLiteral("menubar"));
    QMenu *helpmenu = menubar->addMenu(QStringLiteral("Info"));
    helpmenu->setObjectName(QStringLiteral("helpmenu"));
    QObject::connect(helpmenu->addAction(QStringLiteral("Version")), &QAction::triggered, app,
                     [app] { info_version(app); });
    QObject::connect(helpmenu->addAction(QStringLiteral("Homepage")), &QAction::triggered, app,
                     [app] { info_homepage(app); });

    for (const StaticText &element : intro_texts) {
        add_label(area, element);
    }
    auto *button2 = new QPushButton(QStringLiteral("Farbauswahl"), area);
    button2->setObjectName(QStringLiteral("button2"));
    button2->move(5, 125);
    QObject::connect(button2, &QPushButton::clicked, app, [app] { choose_color(app); });
    for (const StaticText &element : pick_texts) {
        add_label(area, element);
    }

    // Keys that no child takes reach the window itself, whichever widget has the focus.
    app->installEventFilter(new FKeyBinding(app));
    return app;
}
