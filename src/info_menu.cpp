#include "info_menu.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

void info_version(QWidget *app)
{
    QMessageBox::information(app, QStringLiteral("Info"), QStringLiteral("Version 0.1"));
}

void info_homepage(QWidget *app)
{
    const QUrl url(QStringLiteral("https://" ZINOBRA_HOMEPAGE_HOST "/"));
    const QMessageBox::StandardButton MsgBox = QMessageBox::question(
        app, QStringLiteral("Info"),
        QStringLiteral("Möchten Sie die Hersteller Homepage %1 in Ihrem Browser öffnen?")
            .arg(url.toString()));
    if (MsgBox == QMessageBox::Yes) {
        QDesktopServices::openUrl(url);
    }
}
