/*
 * Decides whether a path leads only through places no one but the user or root could have changed.
 * openKept resolves the path itself with a PlaceWalk, one part at a time. Each folder is opened
 * O_PATH without the kernel following links and pushed on a stack with a flag for whether it and
 * all folders above it are kept. A link is read only after mayFollow accepts it; its target's
 * parts go in front of the remaining ones, and an absolute target restarts at "/". The first error
 * number or refusal recorded is what openKept reports.
 */
#include "platform/runtime/OwnPlace.h"

#include "platform/runtime/FileFailure.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// Counts every link one walk follows, along the path and at its end, restarts included; the 41st
// gives ELOOP.
constexpr int kMostLinks = 40; // as the system follows

// Drops empty and "." parts and keeps "..", which walk handles: "/a//./b/" gives a, b.
std::deque<QByteArray> partsOf(const QByteArray& path)
{
    std::deque<QByteArray> parts;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts.push_back(part);
    return parts;
}

} // namespace

bool groupHoldsOthers(gid_t gid)
{
    // Asked for each group-writable folder of a path: the answer is kept, as
    // the list of users may be long (a directory service).
    static std::mutex lock;
    static std::map<gid_t, bool> known;
    const std::lock_guard<std::mutex> hold(lock);
    // Each gid is looked up once per process, under the lock, and the answer is reused.
    const auto at = known.find(gid);
    if (at != known.end())
        return at->second;
    const uid_t me = ::geteuid();
    const passwd* self = ::getpwuid(me);
    const QByteArray myName = self ? QByteArray(self->pw_name) : QByteArray();
    bool others = false;
    if (const group* g = ::getgrgid(gid)) {
        // Any listed member other than the user's own name counts; when the user has no account
        // entry, any listed member counts.
        for (char** member = g->gr_mem; *member != nullptr && !others; ++member)
            others = myName.isEmpty() || myName != *member;
    } else {
        others = true; // a group no one can list is no one's private group
    }
    ::setpwent();
    // Then any account other than the user's whose first group is this one counts, so a group that
    // lists no members may still hold others.
    while (!others)
        if (const passwd* user = ::getpwent())
            others = user->pw_gid == gid && user->pw_uid != me;
        else
            break;
    ::endpwent();
    known[gid] = others;
    return others;
}

bool keptByUser(const struct stat& st)
{
    // The owner must be root or the effective user; a link passes on its owner alone.
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return false;
    if (S_ISLNK(st.st_mode))
        return true;
    const bool othersWrite = (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && groupHoldsOthers(st.st_gid));
    // Group write counts only when the group holds others. For example a root folder with mode
    // 1777 passes as sticky, and a user's file with mode 0664 passes only when its group is the
    // user's private group.
    return !othersWrite || (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX));
}

PlaceWalk::PlaceWalk() { start(); }

PlaceWalk::~PlaceWalk()
{
    for (const Step& s : stack_)
        ::close(s.fd);
}

// Closes every folder reached and leaves "/" as the only step. The root's flag is its own, as
// nothing is above it. links_ is not reset, so the link count spans restarts.
bool PlaceWalk::start()
{
    for (const Step& s : stack_)
        ::close(s.fd);
    stack_.clear();
    const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (root < 0 || ::fstat(root, &st) != 0)
        return fail(errno);
    stack_.push_back({root, keptByUser(st)});
    return true;
}

bool PlaceWalk::fail(int error)
{
    // Only the first cause is kept, whether number or text. Both helpers return false, so callers
    // chain them with &&.
    if (error_ == 0 && refused_.isEmpty())
        error_ = error;
    return false;
}

bool PlaceWalk::refuse(const QString& why)
{
    if (error_ == 0 && refused_.isEmpty())
        refused_ = why;
    return false;
}

bool PlaceWalk::mayFollow(const struct stat& st, const QByteArray& name, bool last)
{
    if (++links_ > kMostLinks)
        return fail(ELOOP);
    // Someone else's link, or one that others could put there, may lead to a
    // place of the user's that was never meant to be written.
    const QString part = QFile::decodeName(name);
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return refuse(last ? QStringLiteral("il nome è un collegamento simbolico di un altro utente")
                           : QStringLiteral("il percorso passa per un collegamento simbolico di un altro utente (%1)")
                                 .arg(part));
    // kept() is the flag of the folder holding the link, which already covers every folder above
    // it.
    if (!kept())
        return refuse(last ? QStringLiteral("il nome è un collegamento simbolico in una cartella in cui scrivono "
                                            "anche altri utenti")
                           : QStringLiteral("il percorso passa per un collegamento simbolico in una cartella in cui "
                                            "scrivono anche altri utenti (%1)")
                                 .arg(part));
    return true;
}

bool PlaceWalk::readLink(int fd, const char* name, QByteArray* target)
{
    // With an empty name, readlinkat reads the link that the O_PATH descriptor itself refers to.
    QByteArray read(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlinkat(fd, name, read.data(), size_t(read.size()));
    if (size < 0)
        return fail(errno);
    *target = read.left(size);
    return true;
}

int PlaceWalk::entry(const QByteArray& name, struct stat* st)
{
    // O_PATH with O_NOFOLLOW opens a link itself instead of failing, so callers see S_ISLNK in the
    // status and decide.
    const int fd = ::openat(folder(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, st) == 0)
        return fd;
    fail(errno);
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Goes along every part, each folder opened without the kernel following a link.
bool PlaceWalk::walk(std::deque<QByteArray> parts)
{
    while (!parts.empty()) {
        const QByteArray part = parts.front();
        parts.pop_front();
        // ".." pops the folder actually reached, never past "/", so after a link it goes back from
        // where the link led.
        if (part == "..") {
            if (stack_.size() > 1) {
                ::close(stack_.back().fd);
                stack_.pop_back();
            }
            continue;
        }
        struct stat st {};
        const int fd = entry(part, &st);
        if (fd < 0)
            return false;
        if (S_ISDIR(st.st_mode)) {
            // One unkept folder makes every folder below it unkept.
            stack_.push_back({fd, kept() && keptByUser(st)});
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            ::close(fd);
            // A file or device in the middle of a path cannot be passed through.
            return fail(ENOTDIR);
        }
        QByteArray target;
        const bool follow = mayFollow(st, part, false) && readLink(fd, "", &target);
        ::close(fd);
        if (!follow)
            return false;
        // For example at /home/u, "docs" linking to "/srv/d" with "x" left gives srv, d, x and a
        // restart at "/". A relative target resolves from /home/u.
        std::deque<QByteArray> through = partsOf(target);
        parts.insert(parts.begin(), through.begin(), through.end());
        if (target.startsWith('/') && !start())
            return false;
    }
    return true;
}

bool PlaceWalk::toFolderOf(const QByteArray& path, QByteArray* last)
{
    // A relative path continues from the folder already reached; followLink relies on this to
    // resolve a relative target against the link's folder.
    if (path.startsWith('/') && !start())
        return false;
    std::deque<QByteArray> parts = partsOf(path);
    // a path that ends in a folder's name ("..", "/") has no last part of its own
    if (parts.empty() || parts.back() == ".." || path.endsWith('/') || path.endsWith("/.")) {
        *last = QByteArray();
        return walk(std::move(parts));
    }
    *last = parts.back();
    parts.pop_back();
    // For example "/a/b" walks to /a and gives "b"; "/a/.." walks the whole path and gives an
    // empty name.
    return walk(std::move(parts));
}

bool PlaceWalk::followLink(QByteArray* name)
{
    struct stat st {};
    const int fd = entry(*name, &st);
    if (fd < 0)
        return false;
    QByteArray target;
    // A name that is not a link fails with EINVAL. The true argument picks the refusal texts for a
    // final name.
    const bool follow = (S_ISLNK(st.st_mode) || fail(EINVAL)) && mayFollow(st, *name, true) && readLink(fd, "", &target);
    ::close(fd);
    return follow && toFolderOf(target, name);
}

int openKept(const QString& path, QString* why)
{
    PlaceWalk walk;
    QByteArray name;
    const auto stopped = [&] {
        *why = walk.refused().isEmpty() ? writeFailureCause(walk.error()) : walk.refused();
        return -1;
    };
    // Made absolute against the current folder, so the walk always starts at "/" and judges every
    // folder from the root.
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    if (!walk.toFolderOf(QFile::encodeName(absolute), &name))
        return stopped();
    for (;;) {
        // Checked on each round, as following a final link may land in another folder.
        if (!walk.kept()) {
            *why = QStringLiteral("una cartella del percorso è di un altro utente o vi scrivono anche altri utenti");
            return -1;
        }
        // An empty last part, from a path that names a folder, means the folder reached itself.
        if (name.isEmpty())
            name = ".";
        struct stat st {};
        const int fd = walk.entry(name, &st);
        if (fd < 0)
            return stopped();
        if (!S_ISLNK(st.st_mode)) {
            // The entry's own owner and mode are judged too; the descriptor returned is the
            // caller's to close.
            if (keptByUser(st))
                return fd;
            ::close(fd);
            *why = QStringLiteral("è di un altro utente o vi scrivono anche altri utenti");
            return -1;
        }
        ::close(fd);
        // A final link is followed and what it names is judged in turn, until a non-link is
        // reached or the link limit stops the walk.
        if (!walk.followLink(&name))
            return stopped();
    }
}

} // namespace platform
