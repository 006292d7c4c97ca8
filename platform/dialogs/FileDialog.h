#pragma once
#include <QString>
#include <functional>

namespace platform {

// The old filter form "Description|*.a;*.b|Other|*.c" in Qt's form
// "Description (*.a *.b);;Other (*.c)".
QString qtFileFilter(const QString& oldFilter);

// Open and save file dialogs with an old-style filter; the chosen file's full
// path, "" when the user cancels.
QString GetOpenFileName(const QString& title, const QString& filter, const QString& folder = QString());
// Without confirmOverwrite the save dialog accepts an existing file without asking.
QString GetSaveFileName(const QString& title, const QString& filter, const QString& folder = QString(),
                        bool confirmOverwrite = true);

struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter; // as the window gave it, old form
    QString folder;
    bool confirmOverwrite = true; // save: ask before accepting an existing file
};
// Routes the file dialogs to the hook (tests answer with a path or "");
// an empty hook restores the real dialogs.
void setFileDialogHook(std::function<QString(const FileDialogRequest&)> hook);

} // namespace platform
