#pragma once
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace test {

// The station program (tests/station) as another program on the test's data
// folder: it inherits the environment, so VAROLTO_DIR too.
class Station {
public:
    // `runAs` is a command that runs the station (as another user, say).
    explicit Station(const QStringList& args, const QStringList& runAs = {})
    {
        process_.setProgram(runAs.isEmpty() ? QStringLiteral(BRENVIK_STATION) : runAs.front());
        process_.setArguments(runAs.mid(1) + (runAs.isEmpty() ? QStringList() : QStringList{QStringLiteral(BRENVIK_STATION)}) + args);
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
