#include "platform/settings/Settings.h"

#include <QSettings>

namespace platform {

namespace {
// One INI file per application under the user's configuration folder
// (XDG_CONFIG_HOME moves it).
QSettings store(const QString& app)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brenvik"), app);
}
QString path(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }
} // namespace

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s = store(app);
    const QVariant v = s.value(path(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

QStringList GetSettings(const QString& app, const QString& section, const QStringList& keys, const QStringList& defaults)
{
    QSettings s = store(app);
    QStringList out;
    out.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QVariant v = s.value(path(section, keys[i]));
        out << (v.isValid() ? v.toString() : defaults.value(i));
    }
    return out;
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings s = store(app);
    const QString k = path(section, key);
    // windows store the same values at every load: the file is written only on a change
    const QVariant now = s.value(k);
    if (now.isValid() && now.toString() == value)
        return;
    s.setValue(k, value);
    s.sync();
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    QSettings s = store(app);
    s.remove(key.isEmpty() ? section : path(section, key));
    s.sync();
}

} // namespace platform
