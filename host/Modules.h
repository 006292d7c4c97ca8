#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {
struct ClassInfo;
}

namespace host {

// A module as the host offers it: in a menu of its area and in the side list.
struct Module {
    QString progId;  // the entry class, "VaroltoBase.Clienti"
    QString area;    // "Anagrafiche"
    QString caption; // "Clienti"; the kind for a document ("Fattura")
    QString tipoDoc; // set on Fatture before Main
    bool picker = false; // a picker that the host shows (members), not a window
};

// The areas of the menu bar, in their order.
QStringList areas();

// The modules the host offers: those of its table whose class a library has
// registered, in the table's order, then any other registered entry class
// (under "Strumenti", with the caption it registered). A module whose library
// is missing is simply absent.
std::vector<Module> offeredModules();
// The same for a given list of registered classes.
std::vector<Module> offeredModules(const std::vector<platform::ClassInfo>& classes);

} // namespace host
