/*
 * Keeps one process-wide reason why mounts are not private. It starts as "never entered", so a
 * program that skipped enterPrivateMounts still reports why. Entering clears the reason, and
 * mountsArePrivate reads an empty reason as success.
 */
#include "support/PrivateMounts.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace test {

namespace {
QString& failure()
{
    static QString why = QStringLiteral("the test program did not enter a mount namespace of its own");
    return why;
}
} // namespace

void enterPrivateMounts()
{
    if (::geteuid() != 0) {
        failure() = QStringLiteral("only root may mount");
        return;
    }
    // private from the root down: nothing mounted here reaches the namespace we came from
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        failure() = QStringLiteral("no mount namespace of its own: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Cleared only after both the unshare and the recursive private remount succeed.
    failure().clear();
}

bool mountsArePrivate(QString* whyNot)
{
    if (whyNot)
        *whyNot = failure();
    return failure().isEmpty();
}

} // namespace test
