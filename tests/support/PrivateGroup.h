#pragma once
#include <QByteArray>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace test {

// Whether a group holds this user alone: no member listed but the user, and
// the first group of no other user. Read here on its own, to judge the
// suite's answer rather than repeat it.
inline bool groupOfTheUserAlone(gid_t gid)
{
    const passwd* self = ::getpwuid(::geteuid());
    const QByteArray me = self ? QByteArray(self->pw_name) : QByteArray();
    const group* g = ::getgrgid(gid);
    if (g == nullptr)
        return false;
    for (char** member = g->gr_mem; *member != nullptr; ++member)
        if (me != *member)
            return false;
    bool alone = true;
    ::setpwent();
    while (const passwd* user = ::getpwent())
        if (user->pw_gid == gid && user->pw_uid != ::geteuid())
            alone = false;
    ::endpwent();
    return alone;
}

// Nobody's group, which the first group of other system users (_apt, sync)
// makes a group of others where they are there.
constexpr gid_t kNoGroup = 65534;

} // namespace test
