#include "announcement.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// Qt's own announcement: UI Automation's notification on Windows, AT-SPI's on Linux. A focus
// renamed is read anew by the screen reader already (Orca 48), and is not said twice.
void announce(QLabel *label, bool renamedFocus)
{
    if (renamedFocus) {
        return;
    }
    QAccessibleAnnouncementEvent event(label, label->text());
    QAccessible::updateAccessibility(&event);
}

#else

namespace
{

// Before Qt 6.8 there are no announcements: an unseen notification beside the widget is shown
// to the screen reader instead, which speaks a notification each time it is shown.
class Notice : public QAccessibleInterface
{
  public:
    QPointer<QWidget> source;
    QString message;

    bool isValid() const override { return !source.isNull(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(source);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? message : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

} // namespace

void announce(QLabel *label, bool)
{
    if (!QAccessible::isActive()) {
        return;
    }
    // Qt's accessibility keeps it, and deletes it at the end.
    static Notice *notice = [] {
        auto *made = new Notice;
        QAccessible::registerAccessibleInterface(made);
        return made;
    }();
    notice->source = label;
    notice->message = label->text();
    QAccessibleEvent event(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

#endif
