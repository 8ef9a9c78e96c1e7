#include "announcement.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

#include "platform/text_name.h"

#include <QAccessibleWidget>

namespace
{

const char announced_property[] = "announced";

// An announced label to a screen reader: its text as text, which Qt gives no label.
class AnnouncedLabel : public QAccessibleWidget, public QAccessibleTextInterface
{
  public:
    explicit AnnouncedLabel(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // The text last told, to tell its change: a screen reader forgets what it read of it then.
    QString told;

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && text_name::is_shown_text() ? shown()
                                                                    : QAccessibleWidget::text(t);
    }
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(shown().size()); }
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

  private:
    QString shown() const { return static_cast<QLabel *>(widget())->text(); }
};

QAccessibleInterface *announced_label(const QString &, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    return label && label->property(announced_property).isValid() ? new AnnouncedLabel(label)
                                                                  : nullptr;
}

} // namespace

void make_announced(QLabel *label, const QString &title)
{
    static const bool installed = (QAccessible::installFactory(announced_label), true);
    (void)installed;
    label->setProperty(announced_property, true);
    // Where the name is no title, Qt tells each new text as the new name; where it is a name of
    // its own, Qt tells no new text as a new name.
    if (!text_name::is_shown_text()) {
        label->setAccessibleName(title);
    }
}

// Qt's own announcement: UI Automation's notification on Windows, AT-SPI's on Linux.
void announce(QLabel *label)
{
    if (!QAccessible::isActive()) {
        return;
    }
    auto *shown = dynamic_cast<AnnouncedLabel *>(QAccessible::queryAccessibleInterface(label));
    if (shown && shown->told != label->text()) {
        QAccessibleTextUpdateEvent changed(label, 0, shown->told, label->text());
        QAccessible::updateAccessibility(&changed);
        shown->told = label->text();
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

// Qt tells a label's new text as its new name, which Orca 43 does not read of a label; it reads
// the name on Tab.
void make_announced(QLabel *, const QString &) {}

void announce(QLabel *label)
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
