#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// The per-user settings store: texts under an application, a section and a key.
QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue = QString());
// Several keys of one section at once (each opening of the store reads the
// disk); a key without value gives its default, or "" past the defaults.
QStringList GetSettings(const QString& app, const QString& section, const QStringList& keys,
                        const QStringList& defaults = QStringList());
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key = QString());

// While one lives (on this thread), each application's store is opened once and
// kept, instead of once per call: a window's load reads several settings, and
// every opening asks the disk about four files. Sessions nest.
class SettingsSession {
public:
    SettingsSession();
    ~SettingsSession();
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;
};

} // namespace platform
