// A stand-in for a desktop's portal backend, behind the real portal frontend (Debian's
// xdg-desktop-portal), for tst_desktop_portal: the colour picker and the access dialog that the
// frontend asks, on the test's private session bus. The frontend finds it through
// tests/wayland/portal/zinobra-test.portal. The test tells it on /test how to answer the next PickColor
// and reads back how many calls it got. (fake_portal stands in for the frontend itself.)
#include "portal_color_answer.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <cstdlib>
#include <optional>

namespace
{

const QString backend_service = QStringLiteral("org.freedesktop.impl.portal.desktop.zinobratest");

// How the next PickColor is answered, and the calls so far.
struct Answers {
    QString kind = QStringLiteral("color");
    double red = 0;
    double green = 0;
    double blue = 0;
    int calls = 0;
    std::optional<QDBusMessage> held;
};

// The object at the portal path; a call's context (its message, a delayed reply) lies here, not
// on the adaptors.
class Portal : public QObject, public QDBusContext
{
    Q_OBJECT
};

class Screenshot : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Screenshot")

  public:
    Screenshot(Portal *portal, Answers *answers)
        : QDBusAbstractAdaptor(portal), m_portal(portal), m_answers(answers)
    {
    }

  public slots:
    uint PickColor(const QDBusObjectPath & /*handle*/, const QString & /*appId*/,
                   const QString & /*parentWindow*/, const QVariantMap & /*options*/,
                   QVariantMap &results)
    {
        ++m_answers->calls;
        const QString &kind = m_answers->kind;
        if (kind == QLatin1String("cancel")) {
            return 1;
        }
        if (kind == QLatin1String("error")) {
            m_portal->sendErrorReply(QDBusError::Failed, QStringLiteral("the picker failed"));
            return 2;
        }
        if (kind == QLatin1String("vanish")) {
            std::_Exit(0);
        }
        if (kind == QLatin1String("late")) {
            m_portal->setDelayedReply(true);
            m_answers->held = m_portal->message();
            return 2;
        }
        if (kind == QLatin1String("not a colour")) {
            results.insert(QStringLiteral("color"), QStringLiteral("red"));
            return 0;
        }
        results = color_results(color_structure(m_answers->red, m_answers->green, m_answers->blue));
        return 0;
    }

  private:
    Portal *m_portal;
    Answers *m_answers;
};

// The frontend offers the screenshot portal only beside an access dialog; never shown here.
class Access : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Access")

  public:
    explicit Access(QObject *portal) : QDBusAbstractAdaptor(portal) {}

  public slots:
    uint AccessDialog(const QDBusObjectPath & /*handle*/, const QString & /*appId*/,
                      const QString & /*parentWindow*/, const QString & /*title*/,
                      const QString & /*subtitle*/, const QString & /*body*/,
                      const QVariantMap & /*options*/, QVariantMap & /*results*/)
    {
        return 1;
    }
};

// What the test sets and reads.
class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.zinobra.TestBackend")

  public:
    explicit Control(Answers *answers) : m_answers(answers) {}

  public slots:
    // kind: color, cancel, error, late, vanish or "not a colour"; the channels for color and late.
    void SetAnswer(const QString &kind, double red, double green, double blue)
    {
        *m_answers = Answers{kind, red, green, blue, m_answers->calls, std::move(m_answers->held)};
    }

    int Calls() const { return m_answers->calls; }

    // Answers the held (late) call with the colour set last; false when none is held.
    bool AnswerHeld()
    {
        if (!m_answers->held) {
            return false;
        }
        const QVariantMap results =
            color_results(color_structure(m_answers->red, m_answers->green, m_answers->blue));
        QDBusConnection::sessionBus().send(
            m_answers->held->createReply({0u, QVariant::fromValue(results)}));
        m_answers->held.reset();
        return true;
    }

  private:
    Answers *m_answers;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    Answers answers;
    Portal portal;
    new Screenshot(&portal, &answers);
    new Access(&portal);
    Control control(&answers);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                            QDBusConnection::ExportAdaptors) ||
        !bus.registerObject(QStringLiteral("/test"), &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(backend_service)) {
        return 1;
    }
    return QCoreApplication::exec();
}

#include "portal_backend.moc"
