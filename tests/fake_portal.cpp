// A stand-in for the desktop portal's colour picker, on the test's private session bus.
// Usage: fake_portal color R G B | fake_portal cancel | fake_portal silent | fake_portal moved R G
// B
//   color:  answers at the request path built from the caller's handle_token, before the reply
//   moved:  answers at a path of its own, as older portals do, after the reply
//   cancel: answers with response 1; silent: never answers
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

class Screenshot : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

  public:
    explicit Screenshot(QStringList mode) : m_mode(std::move(mode)) {}

  public slots:
    QDBusObjectPath PickColor(const QString & /*parentWindow*/, const QVariantMap &options)
    {
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        const QString kind = m_mode.value(0);
        if (kind == QLatin1String("moved")) {
            path = QStringLiteral("/org/freedesktop/portal/desktop/request/1/moved");
            QTimer::singleShot(100, this, [this, path] { respond(path, 0); });
        } else if (kind == QLatin1String("color") && !token.isEmpty()) {
            respond(path, 0);
        } else if (kind == QLatin1String("cancel")) {
            respond(path, 1);
        }
        return QDBusObjectPath(path);
    }

  private:
    void respond(const QString &path, uint response)
    {
        QVariantMap results;
        if (response == 0) {
            QDBusArgument color;
            color.beginStructure();
            color << m_mode.value(1).toDouble() << m_mode.value(2).toDouble()
                  << m_mode.value(3).toDouble();
            color.endStructure();
            results.insert(QStringLiteral("color"), QVariant::fromValue(color));
        }
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        QDBusConnection::sessionBus().send(signal);
    }

    QStringList m_mode;
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    Screenshot screenshot(application.arguments().mid(1));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &screenshot,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        return 1;
    }
    return QCoreApplication::exec();
}

#include "fake_portal.moc"
