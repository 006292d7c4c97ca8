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

// The folder of the component ("Pelmora") that holds the report database:
// the one two levels above the layout folder (".../Pelmora/Report/<kind>"),
// else the working folder, else the libraries' folder's "Pelmora" (the data
// folder, VAROLTO_DIR). The first that holds the database wins.
QString componentFolder(const QString& layoutFolder);

} // namespace pelmora
