#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test {

// Whether every user can enter the folder: it and each folder above it let others through.
inline bool openToEveryone(const QString& folder)
{
    QDir d(QFileInfo(folder).absoluteFilePath());
    do {
        if (!(QFile::permissions(d.path()) & QFileDevice::ExeOther))
            return false;
    } while (d.cdUp());
    return true;
}

// The station with what it loads (the libraries beside it and the schema)
// in a folder of its own in the temporary folder, open to every user, for a
// station run as another user: the build folder may lie in a folder that
// only its owner enters. Removed with this.
class StationCopy {
public:
    StationCopy()
    {
        const QFileInfo station(QStringLiteral(BRENVIK_STATION));
        const QDir from = station.absoluteDir();
        const QDir to(dir_.path());
        bool copied = dir_.isValid() && to.mkdir(QStringLiteral("schema"))
            && QFile::copy(station.filePath(), to.filePath(station.fileName()));
        for (const QString& lib : from.entryList({QStringLiteral("*.so")}, QDir::Files))
            copied = copied && QFile::copy(from.filePath(lib), to.filePath(lib));
        for (const QString& sql : QDir(from.filePath(QStringLiteral("schema"))).entryList({QStringLiteral("*.sql")}, QDir::Files))
            copied = copied && QFile::copy(from.filePath(QStringLiteral("schema/") + sql), to.filePath(QStringLiteral("schema/") + sql));
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        copied = copied && QFile::setPermissions(dir_.path(), open)
            && QFile::setPermissions(to.filePath(QStringLiteral("schema")), open);
        if (copied)
            program_ = to.filePath(station.fileName());
    }
    // "" when it could not be made.
    const QString& program() const { return program_; }

private:
    QTemporaryDir dir_;
    QString program_;
};

// A temporary folder of the test's own, the stations' $TMPDIR while this
// lives, to see what they leave there.
class StationsTemporaryFolder {
public:
    StationsTemporaryFolder() { qputenv("TMPDIR", dir_.path().toLocal8Bit()); }
    ~StationsTemporaryFolder()
    {
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }
    StationsTemporaryFolder(const StationsTemporaryFolder&) = delete;
    StationsTemporaryFolder& operator=(const StationsTemporaryFolder&) = delete;
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    const QByteArray saved_ = qgetenv("TMPDIR");
    QTemporaryDir dir_; // in the temporary folder that was
};

// The station program (tests/station) as another program on the test's data
// folder: it inherits the environment, so VAROLTO_DIR too.
class Station {
public:
    // `runAs` is a command that runs the station (as another user, say);
    // `program` the station to run, a copy of it say.
    explicit Station(const QStringList& args, const QStringList& runAs = {},
                     const QString& program = QStringLiteral(BRENVIK_STATION))
    {
        process_.setProgram(runAs.isEmpty() ? program : runAs.front());
        process_.setArguments(runAs.mid(1) + (runAs.isEmpty() ? QStringList() : QStringList{program}) + args);
        process_.start();
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~Station()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    qint64 pid() const { return process_.processId(); }

    // The lines it prints before its next "ready".
    QStringList untilReady()
    {
        QStringList lines;
        for (;;) {
            while (!process_.canReadLine())
                if (!process_.waitForReadyRead(60000)) {
                    ADD_FAILURE() << "the station stopped answering: " << process_.readAllStandardError().toStdString();
                    return lines;
                }
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line == QLatin1String("ready"))
                return lines;
            lines << line;
        }
    }
    void send(const QString& line)
    {
        process_.write((line + QLatin1Char('\n')).toUtf8());
        process_.waitForBytesWritten(); // now, not at the next wait for this one
    }
    // Sends the last line, waits for the end (a normal one) and gives what it printed until then.
    QStringList finish(const QString& lastLine = QString())
    {
        if (!lastLine.isNull())
            send(lastLine);
        process_.closeWriteChannel();
        EXPECT_TRUE(process_.waitForFinished(120000));
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardError().toStdString();
        const QString rest = QString::fromUtf8(process_.readAllStandardOutput()).trimmed();
        return rest.isEmpty() ? QStringList() : rest.split(QLatin1Char('\n'));
    }

private:
    QProcess process_;
};

} // namespace test
