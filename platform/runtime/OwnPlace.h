#pragma once
#include <QByteArray>
#include <QString>

#include <deque>
#include <sys/stat.h>
#include <vector>

namespace platform {

// A place no one else could have changed: every part of its path, from "/",
// is root's or the user's and writable by no one else, but for a folder with
// the sticky bit, where each one's entries stay their owner's. A group counts
// as someone else only when it holds someone other than the user, as a
// member or as their first group: the user's private group does not.

// Whether a group holds someone other than the user.
bool groupHoldsOthers(gid_t group);
// Whether the entry itself is root's or the user's and writable by no one
// else (a link's own mode means nothing).
bool keptByUser(const struct stat& st);

// A walk along a path from "/", part by part, never through a link the
// kernel follows: a link is followed only when it is root's or the user's
// and the folder that holds it is a place no one else could have changed.
class PlaceWalk {
public:
    PlaceWalk();
    ~PlaceWalk();
    PlaceWalk(const PlaceWalk&) = delete;
    PlaceWalk& operator=(const PlaceWalk&) = delete;

    // Goes to the folder of the last part of `path` (absolute: from "/";
    // relative: from the folder reached) and gives that part in `last`.
    bool toFolderOf(const QByteArray& path, QByteArray* last);
    // Follows the link `name` of the folder reached, to the folder of the
    // last part of what it names, given in `name`.
    bool followLink(QByteArray* name);

    // Opens (O_PATH, not through a link) the entry `name` of the folder
    // reached, with its status; -1 when it cannot, the error kept.
    int entry(const QByteArray& name, struct stat* st);

    // The folder reached (an O_PATH descriptor, owned by the walk).
    int folder() const { return stack_.empty() ? -1 : stack_.back().fd; }
    // Whether it and every folder above it are places no one else could have changed.
    bool kept() const { return !stack_.empty() && stack_.back().kept; }
    // Why the walk stopped: an error number, or a refusal in Italian.
    int error() const { return error_; }
    QString refused() const { return refused_; }

private:
    struct Step {
        int fd;
        bool kept;
    };
    bool start();
    bool fail(int error);
    bool refuse(const QString& why);
    // Whether the link `st` in the folder reached may be followed.
    bool mayFollow(const struct stat& st, const QByteArray& name, bool last);
    bool readLink(int fd, const char* name, QByteArray* target);
    bool walk(std::deque<QByteArray> parts);

    std::vector<Step> stack_;
    int links_ = 0;
    int error_ = 0;
    QString refused_;
};

// Opens (O_PATH) the entry at `path` (relative: to the current folder) when
// it and every part of its path are a place no one else could have changed,
// links included; else -1 and why, in Italian.
int openKept(const QString& path, QString* why);

} // namespace platform
