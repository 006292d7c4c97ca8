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

} // namespace platform
