#pragma once
#include <QString>
#include <functional>

namespace platform {

// The old filter form "Description|*.a;*.b|Other|*.c" in Qt's form
// "Description (*.a *.b);;Other (*.c)".
QString qtFileFilter(const QString& oldFilter);

// Open and save file dialogs with an old-style filter; the chosen file's full
// path, "" when the user cancels. They are Qt's own dialogs in Italian, also
// on a system in another language. A dialog starts in the folder that the
// user last chose a file in (kept in the settings), else in `folder`, else in
// the data folder; a file name that `folder` ends with is proposed there.
QString GetOpenFileName(const QString& title, const QString& filter, const QString& folder = QString());
// Without confirmOverwrite the save dialog accepts an existing file without asking.
// With a default suffix ("txt") a name typed without an extension gets it,
// before the dialog asks whether to replace the file.
QString GetSaveFileName(const QString& title, const QString& filter, const QString& folder = QString(),
                        bool confirmOverwrite = true, const QString& defaultSuffix = QString());

struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter; // as the window gave it, old form
    QString folder; // where the dialog starts (a folder, or a proposed file)
    bool confirmOverwrite = true; // save: ask before accepting an existing file
    QString defaultSuffix;        // save: the extension of a name typed without one
};
// Routes the file dialogs to the hook (tests answer with a path or "");
// an empty hook restores the real dialogs.
void setFileDialogHook(std::function<QString(const FileDialogRequest&)> hook);

} // namespace platform
