#pragma once
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace platform {

// A public class reached by name, as the old component object model did.
// Arguments pass by reference: a member may write into args.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component();

    // Calls a method or reads a property by name (names match without regard
    // to case). An unknown member raises the runtime error 438.
    virtual Variant invoke(const QString& member, std::vector<Variant>& args);
    Variant invoke(const QString& member);
    // Writes a property by name.
    virtual void setProperty(const QString& name, const Variant& value);

    bool hasMember(const QString& member) const;

protected:
    using Method = std::function<Variant(std::vector<Variant>& args)>;
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;

    void addMethod(const QString& name, Method m);
    void addProperty(const QString& name, Getter get, Setter set = nullptr);

    // The argument at i, or the runtime's error 449 when it is missing.
    static Variant& arg(std::vector<Variant>& args, size_t i);

private:
    // Kept as added, looked for from the last: a class registers a few dozen
    // members at every construction and is asked for few of them.
    struct Member {
        QString name;
        Method method;
        Getter get;
        Setter set;
    };
    std::vector<Member> members_;
    const Member* find(const QString& name, bool (*has)(const Member&)) const;
};

using Factory = std::function<std::shared_ptr<Component>()>;

// Registers a public class under "Library.Class". `entry` marks the classes that
// the host can open from its menu (those with Main); `caption` is their label.
void registerClass(const QString& progId, Factory factory, bool entry = false, const QString& caption = QString());

struct ClassInfo {
    QString progId;
    bool entry = false;
    QString caption;
};
// Every class registered so far, in the order of registration.
std::vector<ClassInfo> registeredClasses();

// Creates a public class by its "Library.Class" name, loading the library from
// beside libplatform.so when needed. Raises 429-like error when unknown.
std::shared_ptr<Component> createObject(const QString& progId);

// Loads every component library found beside libplatform.so.
void loadAllLibraries();

// The folder of the library files (where libplatform.so lies).
QString binaryFolder();
// The libraries' folder: VAROLTO_DIR when set, else the folder of the library files.
QString libraryFolder();
// The folder of the schema files that make new databases: "schema" beside the
// library files, else the sources' own.
QString schemaFolder();

// Window handles: 32-bit numbers that map to windows.
qint32 handleForWindow(QWidget* w);
QWidget* windowFromHandle(qint32 handle);

// Static registration from a library's source file.
struct ClassRegistration {
    ClassRegistration(const QString& progId, Factory f, bool entry = false, const QString& caption = QString())
    {
        registerClass(progId, std::move(f), entry, caption);
    }
};

} // namespace platform
