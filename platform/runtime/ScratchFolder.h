#pragma once
#include <QString>
#include <QStringList>

#include <functional>

struct stat;

namespace platform {

// The temporary folders a program's scratch folder may stand in, in order:
// the user's ($TMPDIR, when it names a folder that exists, other than "/"),
// then /tmp.
QStringList temporaryFolders();

// What tells the folders of this machine and boot apart from those of other
// machines, boots and process-id namespaces sharing a temporary folder:
// "<machine>-<boot>", 8 hexadecimal characters each, the first from the host
// name and the machine's id, the second from the boot's id and the
// namespace of the process ids.
QString scratchMark();

// Makes a folder of the running program's own in the first of `parents`
// where one can be made (empty and relative ones are passed over), named so
// that removeLeftScratchFolders knows it:
// brenvik-<machine>-<boot>-<process id>-<start of the process>-<6 random
// characters>, mode 0700. Raises, naming the first parent and the cause in
// Italian, when none can be made.
QString makeOwnFolder(const QStringList& parents);

// The folder of the running program's own scratch files (the printouts'
// scratch database): made on first use (makeOwnFolder of
// temporaryFolders()), after the folders that programs which no longer run
// left behind were removed; removed when the program ends. Taken again only
// while it is the folder made, as made (not a link, this user's, its mode,
// the same device and inode); else, should a cleaner of the temporary folder
// have taken it, a new one is made, and what stands under the old name is
// left as it is.
QString scratchFolder();

// Removes from `parents` the scratch folders of this user's programs that no
// longer run (killed, crashed): a folder only, not a link, owned by this user,
// named with this machine's mark and either this boot's, with a process id
// that is not alive or now belongs to a process that started later, or
// another boot's and last changed before this boot began. Folders of other
// users, of other machines, of running programs and of other namespaces of
// this boot stay. Empty and relative parents are passed over.
void removeLeftScratchFolders(const QStringList& parents = temporaryFolders());

// Removes the folder `name` of the folder open as the descriptor `parent`
// with all it holds, without following any link, even one swapped in while it
// works: only a folder owned by this user, and only when `remove`, asked with
// the folder open, agrees. False when it was left (in part).
bool removeFolderAt(int parent, const QByteArray& name, const std::function<bool(const struct stat&)>& remove = {});

} // namespace platform
