#pragma once
#include "platform/jet/JetInternal.h"
#include "platform/runtime/ScratchFolder.h"
#include "services/DataAccess.h"
#include "support/PrivateMounts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace test {

// A disk of its own, `kilobytes` large (a tmpfs), mounted while this lives,
// which a test fills to leave as little free as it wants. Only root may
// mount one, and only in the test program's own mount namespace (so that it
// goes with the program, however that ends): whyNot() says why there is none,
// for the test to skip.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        if (!mountsArePrivate(&whyNot_)) {
            whyNot_ = QStringLiteral("no small disk (tmpfs) for the test: ") + whyNot_;
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        if (!dir_.isValid() || ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
            whyNot_ = QStringLiteral("no tmpfs could be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        // lazily: a file of it may still be open
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    QString path() const { return dir_.path(); }

    qint64 freeKilobytes() const
    {
        struct statvfs disk {};
        if (::statvfs(QFile::encodeName(path()).constData(), &disk) != 0)
            return -1;
        return qint64(disk.f_bavail) * qint64(disk.f_frsize) / 1024;
    }

    // Fills the disk, or frees it, until `kilobytes` stay free (a filler file
    // grown or cut): false when that cannot be.
    bool leaveFree(qint64 kilobytes)
    {
        QFile filler(path() + QStringLiteral("/.riempimento"));
        if (!filler.open(QIODevice::ReadWrite))
            return false;
        qint64 size = filler.size();
        const qint64 free = freeKilobytes();
        size = qMax<qint64>(0, size + (free - kilobytes) * 1024);
        // written, not merely sized: a sparse file takes nothing
        filler.resize(0);
        const QByteArray block(4096, 'x');
        for (qint64 done = 0; done < size; done += block.size())
            if (filler.write(block.constData(), qMin<qint64>(block.size(), size - done)) < 0)
                return false;
        filler.close();
        return freeKilobytes() == kilobytes;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString whyNot_;
};

// The program's scratch folder moved into `temporary` (as $TMPDIR) while this
// lives, with a fresh scratch database; put back into the temporary folder
// it was in afterwards.
class ScratchIn {
public:
    explicit ScratchIn(const QString& temporary)
    {
        qputenv("TMPDIR", QFile::encodeName(temporary));
        drop();
        VaroltoData::DataAccess::reportDatabase();
        made_ = QFileInfo(platform::scratchFolder()).absolutePath() == temporary;
    }
    ~ScratchIn()
    {
        drop();
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
        VaroltoData::DataAccess::reportDatabase();
    }
    ScratchIn(const ScratchIn&) = delete;
    ScratchIn& operator=(const ScratchIn&) = delete;

    // Whether the scratch folder is there.
    bool made() const { return made_; }
    // The scratch database made anew, empty; or only its file gone (made at
    // the next printout).
    static void renew(bool make = true)
    {
        removeDatabase();
        if (make)
            VaroltoData::DataAccess::reportDatabase();
    }

private:
    static void removeDatabase()
    {
        const QString file = platform::scratchFolder() + QStringLiteral("/tmp.mdb");
        platform::jet::detail::closeParkedHandles(file);
        for (const char* tail : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(tail));
    }
    // the folder goes: the next use makes one in the temporary folder of then
    static void drop()
    {
        removeDatabase();
        QDir(platform::scratchFolder()).removeRecursively();
    }

    const QByteArray saved_ = qEnvironmentVariableIsSet("TMPDIR") ? qgetenv("TMPDIR") : QByteArray();
    bool made_ = false;
};

} // namespace test
