#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

namespace platform {

class PlaceWalk;

// A file that takes its name whole or not at all. What is written goes to a
// hidden temporary file beside the target; commit() syncs it and renames it
// over the target, then syncs the folder. A killed program or a failed write
// leaves the earlier file as it was, or no file: never a cut one.
//
// - A name that is a link stands for the file at the end of its chain, which
//   is replaced whole. Every link on the way, of a folder of the path or of
//   the name, is followed only when it is root's or the user's and the folder
//   that holds it is a place no one else could have changed (see OwnPlace):
//   else the file is refused.
// - A character device or a pipe named as the file (/dev/full, a printer's
//   device) is written in place and never removed, when it is root's or the
//   user's in such a place; a write that it takes nothing of for some seconds
//   fails. Any other entry that is not a regular file is refused.
// - A regular file in a folder that takes no new file (read-only, say) is
//   refused rather than cut by a write in place.
// - Temporaries that a killed program of the same user left in the folder
//   (unlocked, untouched for some minutes by the folder's own clock) are
//   removed on opening. Each holds its lock until it has its name.
//
// Every failure keeps the cause of the call that failed, in Italian.
class WholeFile {
public:
    // The file at `path`, replaced at commit.
    explicit WholeFile(const QString& path);
    // A new file under the first free name of the series name(1), name(2),
    // ...: any entry takes its name (a link to nowhere too), and a name that
    // another program takes meanwhile moves this file to the next one.
    explicit WholeFile(std::function<QString(int n)> name);
    ~WholeFile(); // discards what was not committed
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Makes the temporary (or opens the device); false when it cannot.
    bool open();
    // Buffered; false once a write has failed (the rest is dropped).
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Bytes written so far.
    qint64 pos() const { return written_ + buffer_.size(); }
    // Puts the file in place; false, and nothing of it left, when it cannot.
    // True once the file has its name, though the folder's sync fail after.
    bool commit();
    // Why the folder could not be synced after the file took its name, in
    // Italian; empty when it was. The file is in place, but after a power
    // cut the earlier one may come back.
    QString unsynced() const { return unsynced_; }
    // Drops what was written; the earlier file stays.
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    // The file's name; after commit, the one it took.
    QString path() const { return path_; }
    // Whether open() succeeded: a failure after it is one of writing.
    bool made() const { return made_; }
    // Why it failed, in Italian; empty when nothing failed.
    QString cause() const { return cause_; }

private:
    bool fail(int errorNumber);
    bool refuse(const QString& cause);
    bool stopped(const PlaceWalk& walk);
    bool notPlaced(int error);
    bool openFolder(const PlaceWalk& walk);
    bool resolve();
    bool makeTemporary();
    bool flush();
    bool place();
    void removeLeftovers();

    QString path_;
    std::function<QString(int)> series_;
    int n_ = 0;           // of the series
    QByteArray name_;     // its name there
    QByteArray temporary_;
    int dirFd_ = -1;
    bool dirSyncable_ = true;
    int fd_ = -1;
    bool inPlace_ = false; // a device or a pipe
    ino_t device_ = 0;     // that one, as checked
    bool existed_ = false; // a regular file to replace
    unsigned mode_ = 0;
    unsigned uid_ = 0, gid_ = 0;
    QByteArray buffer_;
    qint64 written_ = 0;
    bool made_ = false;
    bool failed_ = false;
    QString cause_;
    QString unsynced_;
};

// Writes `bytes` as the whole content of `path` through a WholeFile. Gives
// the cause in Italian on failure, else an empty text; `made` tells whether
// the file could be made at all, as opposed to not taking what was written;
// `unsynced`, why the folder was not synced after the file took its name.
QString writeFileWhole(const QString& path, const QByteArray& bytes, bool* made = nullptr,
                       QString* unsynced = nullptr);

} // namespace platform
