#include "screen_portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QtMath>

#include <cmath>

namespace
{

const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString request_interface = QStringLiteral("org.freedesktop.portal.Request");
const QString response_signal = QStringLiteral("Response");

// One PickColor from the call to its end: the portal's Response on the request object, an error
// reply, or the portal leaving the bus.
class PickRequest : public QObject
{
    Q_OBJECT

  public:
    PickRequest(QObject *context, std::function<void(Rgb)> show)
        : QObject(context), m_show(std::move(show)),
          m_portalWatcher(portal_service, QDBusConnection::sessionBus(),
                          QDBusServiceWatcher::WatchForOwnerChange)
    {
        // A portal that the call itself starts (bus activation) gains an owner: that is no end.
        connect(&m_portalWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString &, const QString &oldOwner, const QString &) {
                    if (!oldOwner.isEmpty()) {
                        finish();
                    }
                });
    }

    ~PickRequest() override
    {
        if (!m_path.isEmpty()) {
            QDBusConnection::sessionBus().disconnect(portal_service, m_path, request_interface,
                                                     response_signal, this,
                                                     SLOT(onResponse(QDBusMessage)));
        }
    }

    // Listens for the Response at path. A new path is subscribed before the old one is
    // dropped, and the same path is kept as it is, so no answer can slip through a gap.
    void listenOn(const QString &path)
    {
        if (path == m_path) {
            return;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.connect(portal_service, path, request_interface, response_signal, this,
                    SLOT(onResponse(QDBusMessage)));
        if (!m_path.isEmpty()) {
            bus.disconnect(portal_service, m_path, request_interface, response_signal, this,
                           SLOT(onResponse(QDBusMessage)));
        }
        m_path = path;
    }

    bool finished() const { return m_finished; }

    void finish()
    {
        m_finished = true;
        deleteLater();
    }

  public slots:
    // Takes the Response whatever it carries, so that a malformed one ends the request too.
    void onResponse(const QDBusMessage &response)
    {
        if (m_finished) {
            return;
        }
        finish();
        const QList<QVariant> arguments = response.arguments();
        if (response.signature() != QLatin1String("ua{sv}") || arguments.at(0).toUInt() != 0) {
            return;
        }
        const auto results = qdbus_cast<QVariantMap>(arguments.at(1));
        if (const auto color = screen_portal::color_from_response(results)) {
            m_show(*color);
        }
    }

  private:
    std::function<void(Rgb)> m_show;
    QDBusServiceWatcher m_portalWatcher;
    QString m_path;
    bool m_finished = false;
};

// The request in flight, if any.
QPointer<PickRequest> pending_pick;

int to_channel(double value)
{
    return qRound(qBound(0.0, value, 1.0) * 255.0);
}

} // namespace

namespace screen_portal
{

std::optional<Rgb> color_from_channels(double red, double green, double blue)
{
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) {
        return std::nullopt;
    }
    return Rgb{to_channel(red), to_channel(green), to_channel(blue)};
}

std::optional<Rgb> color_from_response(const QVariantMap &results)
{
    const QString key = QStringLiteral("color");
    if (results.size() != 1 || !results.contains(key)) {
        return std::nullopt;
    }
    const QVariant value = results.value(key);
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)")) {
        return std::nullopt;
    }
    double red = 0;
    double green = 0;
    double blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    return color_from_channels(red, green, blue);
}

void pick_color(QObject *context, const std::function<void(Rgb)> &show)
{
    if (pending_pick && !pending_pick->finished()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    static uint requests = 0;
    const QString token = QStringLiteral("zinobra%1").arg(++requests);
    // Subscribed before the call, at the path the portal will use, so no answer is missed.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    auto *request = new PickRequest(context, show);
    pending_pick = request;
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
                             request->finish();
                             return;
                         }
                         // Older portals answer on a path of their own choosing.
                         request->listenOn(reply.value().path());
                     });
}

} // namespace screen_portal

#include "screen_portal.moc"
