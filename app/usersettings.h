#pragma once
// What belongs to the person using the computer rather than to a class (the
// display size, the class used last): ~/.config/erabota/erabota.conf.

#include <QSettings>

namespace app {

inline QSettings userSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("erabota"), QStringLiteral("erabota"));
}

}  // namespace app
