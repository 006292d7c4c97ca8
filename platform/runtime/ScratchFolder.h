#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// The temporary folders a program's scratch folder may stand in, in order:
// the user's ($TMPDIR, else /tmp), then /tmp.
QStringList temporaryFolders();

// Makes a folder of the running program's own in the first of `parents`
// where one can be made, named so that removeLeftScratchFolders knows it:
// brenvik-<process id>-<start of the process>-<6 random characters>, mode
// 0700. Raises, naming the first parent and the cause in Italian, when none
// can be made.
QString makeOwnFolder(const QStringList& parents);

// The folder of the running program's own scratch files (the printouts'
// scratch database): made on first use (makeOwnFolder of
// temporaryFolders()), after the folders that programs which no longer run
// left behind were removed; made again should a cleaner of the temporary
// folder take it; removed when the program ends.
QString scratchFolder();

// Removes from `parents` the scratch folders of this user's programs that no
// longer run (killed, crashed): a folder only, not a link, owned by this user,
// whose process id is not alive or now belongs to a process that started
// later. Folders of other users and of running programs stay.
void removeLeftScratchFolders(const QStringList& parents = temporaryFolders());

} // namespace platform
