#include "resource_dir.h"

#include <QCoreApplication>
#include <QDir>

QString resource_dir()
{
    // The path from the executable's folder to the data folder, as the build lays them out.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" ZINOBRA_DATA_FROM_BIN));
}
