#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// A file that takes its name whole or not at all. What is written goes to a
// hidden temporary file beside the target; commit() syncs it and renames it
// over the target, then syncs the folder. A killed program or a failed write
// leaves the earlier file as it was, or no file: never a cut one.
//
// - A name that is a link stands for the file at the end of its chain, which
//   is replaced whole. A link that another user owns (root apart), or that
//   stands in a folder that others can write without the sticky bit, is not
//   followed: the file is refused.
// - A character device or a pipe named as the file (/dev/full, a printer's
//   device) is written in place and never removed; any other entry that is
//   not a regular file is refused.
// - A regular file in a folder that takes no new file (read-only, say) is
//   refused rather than cut by a write in place.
// - Temporaries that a killed program of the same user left in the folder
//   (unlocked, untouched for some minutes) are removed on opening.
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
    bool commit();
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
    bool openFolder(const QString& folder);
    bool resolve();
    bool makeTemporary();
    bool flush();
    bool place();
    void removeLeftovers();

    QString path_;
    std::function<QString(int)> series_;
    int n_ = 0;           // of the series
    QString folder_;      // where the file goes, after any link
    QByteArray name_;     // its name there
    QByteArray temporary_;
    int dirFd_ = -1;
    bool dirSyncable_ = true;
    int fd_ = -1;
    bool inPlace_ = false; // a device or a pipe
    bool existed_ = false; // a regular file to replace
    unsigned mode_ = 0;
    unsigned uid_ = 0, gid_ = 0;
    QByteArray buffer_;
    qint64 written_ = 0;
    bool made_ = false;
    bool failed_ = false;
    QString cause_;
};

// Writes `bytes` as the whole content of `path` through a WholeFile. Gives
// the cause in Italian on failure, else an empty text; `made` tells whether
// the file could be made at all, as opposed to not taking what was written.
QString writeFileWhole(const QString& path, const QByteArray& bytes, bool* made = nullptr);

} // namespace platform
