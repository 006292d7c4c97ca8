#pragma once
#include <QString>

namespace pelmora {

// What the documents window passes on the command line, one argument:
// "-<window handle>-<layout folder>-<kind>" for the preview and
// "-<layout folder>-<kind>" for the layout manager. The kind is the text
// after the last "-"; the layout folder may itself hold dashes.
struct Arguments {
    bool valid = false;
    QString handle; // preview only
    QString layoutFolder;
    QString kind;
};
Arguments parseArguments(const QString& argument, bool withHandle);

// The folder of the component ("Pelmora"): the working folder when it holds
// the report database, else the folder two levels above the layout folder
// (".../Pelmora/Report/<kind>").
QString componentFolder(const QString& layoutFolder);

} // namespace pelmora
