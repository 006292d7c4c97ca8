#include "platform/settings/Settings.h"

#include <QSettings>

#include <map>
#include <memory>

namespace platform {

namespace {
// One INI file per application under the user's configuration folder
// (XDG_CONFIG_HOME moves it).
std::unique_ptr<QSettings> open(const QString& app)
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brenvik"), app);
}

struct Session {
    int depth = 0;
    std::map<QString, std::unique_ptr<QSettings>> stores;
};
thread_local Session session;

// The application's store: the session's own while a session lives, else a new one.
class Store {
public:
    explicit Store(const QString& app)
    {
        if (session.depth == 0) {
            owned_ = open(app);
            s_ = owned_.get();
            return;
        }
        auto& kept = session.stores[app];
        if (!kept)
            kept = open(app);
        s_ = kept.get();
    }
    QSettings* operator->() const { return s_; }

private:
    std::unique_ptr<QSettings> owned_;
    QSettings* s_ = nullptr;
};
QString path(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }
} // namespace

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    Store s(app);
    const QVariant v = s->value(path(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

QStringList GetSettings(const QString& app, const QString& section, const QStringList& keys, const QStringList& defaults)
{
    Store s(app);
    QStringList out;
    out.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QVariant v = s->value(path(section, keys[i]));
        out << (v.isValid() ? v.toString() : defaults.value(i));
    }
    return out;
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    Store s(app);
    const QString k = path(section, key);
    // windows store the same values at every load: the file is written only on a change
    const QVariant now = s->value(k);
    if (now.isValid() && now.toString() == value)
        return;
    s->setValue(k, value);
    s->sync();
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    Store s(app);
    s->remove(key.isEmpty() ? section : path(section, key));
    s->sync();
}

SettingsSession::SettingsSession() { ++session.depth; }

SettingsSession::~SettingsSession()
{
    if (--session.depth == 0)
        session.stores.clear();
}

} // namespace platform
