#pragma once
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace test {

// While one lives, the desktop has no program to open files, links and
// folders: the search path holds one empty folder (no xdg-open, no browser)
// and no browser is named. `withLauncher` puts an xdg-open there that
// succeeds and records what it was asked to open (`opened()`).
class NoLauncher {
public:
    explicit NoLauncher(bool withLauncher = false)
    {
        for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"})
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("PATH", bin_.path().toLocal8Bit());
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        if (withLauncher) {
            QFile launcher(bin_.filePath(QStringLiteral("xdg-open")));
            launcher.open(QIODevice::WriteOnly);
            launcher.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"${0%/*}/opened\"\n");
            launcher.close();
            launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    ~NoLauncher()
    {
        for (const Saved& s : saved_) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    NoLauncher(const NoLauncher&) = delete;
    NoLauncher& operator=(const NoLauncher&) = delete;

    QString folder() const { return bin_.path(); }
    // What the recording xdg-open was asked to open, one line each.
    QByteArray opened() const
    {
        QFile f(bin_.filePath(QStringLiteral("opened")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir bin_;
    std::vector<Saved> saved_;
};

} // namespace test
