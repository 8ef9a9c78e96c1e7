// A stand-in for the desktop portal's frontend itself (org.freedesktop.portal.Desktop, which
// xdg-desktop-portal is on a desktop), for tst_portal_pick: answers that the real frontend never
// passes on or orders differently, on the test's private session bus. tst_desktop_portal runs
// the real frontend instead, with portal_backend behind it.
// Usage: fake_portal KIND
// The first PickColor is answered as KIND says; every later one with green, at the request path
// built from the caller's handle_token, before the method's reply. A call whose request path has
// been used before (the caller sent that handle_token already) is refused with an error. So that
// a test need not wait for a row to change, the stand-in tells it, at /org/example/zinobra/Portal
// (org.example.zinobra.Portal): Calls() the calls that have reached it, and the signal
// Answered(u calls) once each is answered (its Response and the method's reply sent, or its
// refusal), with the number answered so far.
//   green:          0, 1, 0, as every later call
//   counting:       this and every later call n with 0, 0, n / 255 (blue n)
//   before-reply:   0.5, 0.2, 0.999, before the method's reply
//   moved:          0, 1, 0.5, at a path of the portal's own choosing, after the reply (older
//                   portals)
//   no-color, extra-key, two-doubles, integers, string: results the real frontend never sends
//   short-response: a Response signal without its results
#include "portal_color_answer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSet>
#include <QTimer>

namespace
{

void respond(const QString &path, const QVariantList &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal.setArguments(arguments);
    QDBusConnection::sessionBus().send(signal);
}

QVariantList answer(const QVariant &color)
{
    return {0u, color_results(color)};
}

void announce(uint calls)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/example/zinobra/Portal"),
                                                     QStringLiteral("org.example.zinobra.Portal"),
                                                     QStringLiteral("Answered"));
    signal << calls;
    QDBusConnection::sessionBus().send(signal);
}

// The calls that have reached the stand-in, for the test.
class Record : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.zinobra.Portal")

  public slots:
    uint Calls() const { return calls; }

  public:
    uint calls = 0;
};

} // namespace

class Screenshot : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

  public:
    Screenshot(QString kind, Record &record) : m_kind(std::move(kind)), m_record(record) {}

  public slots:
    QDBusObjectPath PickColor(const QString & /*parentWindow*/, const QVariantMap &options)
    {
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        const uint answered = ++m_record.calls;
        if (m_paths.contains(path)) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("handle_token used before"));
            // After the reply, which goes out once this returns.
            QTimer::singleShot(0, this, [answered] { announce(answered); });
            return {};
        }
        m_paths.insert(path);
        const int call = ++m_calls;
        const QString kind =
            call == 1 || m_kind == QLatin1String("counting") ? m_kind : QStringLiteral("green");
        if (kind == QLatin1String("moved")) {
            const QString own = QStringLiteral("/org/freedesktop/portal/desktop/request/1/moved");
            QTimer::singleShot(100, this, [own, answered] {
                respond(own, answer(color_structure(0.0, 1.0, 0.5)));
                announce(answered);
            });
            return QDBusObjectPath(own);
        }
        QTimer::singleShot(0, this, [answered] { announce(answered); });
        if (kind == QLatin1String("before-reply")) {
            respond(path, answer(color_structure(0.5, 0.2, 0.999)));
        } else if (kind == QLatin1String("green")) {
            respond(path, answer(color_structure(0.0, 1.0, 0.0)));
        } else if (kind == QLatin1String("counting")) {
            respond(path, answer(color_structure(0.0, 0.0, call / 255.0)));
        } else if (kind == QLatin1String("no-color")) {
            respond(path,
                    {0u, QVariantMap{{QStringLiteral("colour"), color_structure(1.0, 0.0, 0.0)}}});
        } else if (kind == QLatin1String("extra-key")) {
            respond(path,
                    {0u, QVariantMap{{QStringLiteral("color"), color_structure(1.0, 0.0, 0.0)},
                                     {QStringLiteral("alpha"), 1.0}}});
        } else if (kind == QLatin1String("two-doubles")) {
            respond(path, answer(color_structure(1.0, 0.0)));
        } else if (kind == QLatin1String("integers")) {
            respond(path, answer(color_structure(255, 0, 0)));
        } else if (kind == QLatin1String("string")) {
            respond(path, answer(QStringLiteral("#ff0000")));
        } else if (kind == QLatin1String("short-response")) {
            respond(path, {0u});
        }
        return QDBusObjectPath(path);
    }

  private:
    QString m_kind;
    int m_calls = 0;
    Record &m_record;
    QSet<QString> m_paths;
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    Record record;
    Screenshot screenshot(application.arguments().value(1), record);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &screenshot,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(QStringLiteral("/org/example/zinobra/Portal"), &record,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        return 1;
    }
    return QCoreApplication::exec();
}

#include "fake_portal.moc"
