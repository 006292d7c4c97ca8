#pragma once
#include <QString>

namespace platform {

// The per-user settings store: texts under an application, a section and a key.
QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key = QString());

} // namespace platform
