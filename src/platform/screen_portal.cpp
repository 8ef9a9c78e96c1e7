#include "screen_portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QtMath>

namespace
{

const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString request_interface = QStringLiteral("org.freedesktop.portal.Request");

int to_channel(double value)
{
    return qBound(0, qRound(value * 255.0), 255);
}

// One pending PickColor: waits for the portal's Response on its request object.
class PickRequest : public QObject
{
    Q_OBJECT

  public:
    PickRequest(QObject *context, std::function<void(Rgb)> show)
        : QObject(context), m_show(std::move(show))
    {
    }

    void listenOn(const QString &path)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!m_path.isEmpty()) {
            bus.disconnect(portal_service, m_path, request_interface, QStringLiteral("Response"),
                           this, SLOT(onResponse(uint, QVariantMap)));
        }
        m_path = path;
        bus.connect(portal_service, path, request_interface, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    }

  public slots:
    void onResponse(uint response, const QVariantMap &results)
    {
        const auto color = screen_portal::color_from_response(results);
        if (response == 0 && color) {
            m_show(*color);
        }
        deleteLater();
    }

  private:
    std::function<void(Rgb)> m_show;
    QString m_path;
};

} // namespace

namespace screen_portal
{

std::optional<Rgb> color_from_response(const QVariantMap &results)
{
    const QVariant value = results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>()) {
        return std::nullopt;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType) {
        return std::nullopt;
    }
    double red = 0;
    double green = 0;
    double blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    return Rgb{to_channel(red), to_channel(green), to_channel(blue)};
}

void pick_color(QObject *context, const std::function<void(Rgb)> &show)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    static uint requests = 0;
    const QString token = QStringLiteral("zinobra%1").arg(++requests);
    // Subscribe before the call, at the path the portal will use, so no answer is missed.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    auto *request = new PickRequest(context, show);
    request->listenOn(
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));

    QDBusMessage call = QDBusMessage::createMethodCall(
        portal_service, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request,
                     [request](QDBusPendingCallWatcher *finished) {
                         const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                         finished->deleteLater();
                         if (reply.isError()) {
                             request->deleteLater();
                             return;
                         }
                         // Older portals answer on a path of their own choosing.
                         request->listenOn(reply.value().path());
                     });
}

} // namespace screen_portal

#include "screen_portal.moc"
