/*
 * Keeps, for each object, a list of named members (methods, property getters and setters) that
 * invoke and setProperty look up by name without regard to case. It also keeps one process-wide
 * list of class factories keyed by "Library.Class". createObject looks a name up there, and when
 * it is absent loads the library named by the part before the first dot and looks again. That
 * second look only succeeds because the library's static registrations run while it loads. The
 * rest works out folders from the binary's own location or an environment variable, and hands out
 * 32-bit numbers for windows.
 */
#include "platform/components/Component.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <dlfcn.h>
#include <map>

namespace platform {

Component::~Component() = default;

Variant Component::invoke(const QString& member)
{
    // The other overload takes a non-const reference that a member may write into, so the
    // no-argument form needs a real empty vector to pass.
    std::vector<Variant> none;
    return invoke(member, none);
}

const Component::Member* Component::find(const QString& name, bool (*has)(const Member&)) const
{
    // names match without regard to case; a later member of a name hides an earlier one
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if (has(*it) && it->name.compare(name, Qt::CaseInsensitive) == 0)
            return &*it;
    return nullptr;
}

Variant Component::invoke(const QString& member, std::vector<Variant>& args)
{
    // A method wins over a property of the same name, and a name that is only a property is read
    // through its getter. In that case any arguments given are not used.
    if (const Member* m = find(member, [](const Member& m) { return bool(m.method); }))
        return m->method(args);
    if (const Member* g = find(member, [](const Member& m) { return bool(m.get); }))
        return g->get();
    raise(ErrNotSupported);
}

void Component::setProperty(const QString& name, const Variant& value)
{
    // Members without a setter are passed over, so a later read-only property of a name does not
    // hide an earlier writable one.
    const Member* s = find(name, [](const Member& m) { return bool(m.set); });
    if (!s)
        raise(ErrNotSupported);
    s->set(value);
}

bool Component::hasMember(const QString& member) const
{
    return find(member, [](const Member& m) { return bool(m.method); }) || find(member, [](const Member& m) { return bool(m.get); });
}

void Component::addMethod(const QString& name, Method m) { members_.push_back({name, std::move(m), nullptr, nullptr}); }

void Component::addProperty(const QString& name, Getter get, Setter set)
{
    members_.push_back({name, nullptr, std::move(get), std::move(set)});
}

Variant& Component::arg(std::vector<Variant>& args, size_t i)
{
    // For example, with two arguments any i of 2 or more raises instead of reading past the end.
    if (i >= args.size())
        raise(ErrArgumentNotOptional);
    return args[i];
}

namespace {
struct Entry {
    ClassInfo info;
    Factory factory;
};
std::vector<Entry>& classes()
{
    // Built on first use, so registrations made from other libraries' static initialisers find it
    // ready whatever order they run in.
    static std::vector<Entry> c;
    return c;
}
Entry* findClass(const QString& progId)
{
    for (auto& e : classes())
        if (e.info.progId.compare(progId, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}
} // namespace

void registerClass(const QString& progId, Factory factory, bool entry, const QString& caption)
{
    // Registering a name again, in any case, replaces the factory, entry flag and caption in
    // place, and keeps the first spelling and the list position.
    if (Entry* e = findClass(progId)) {
        e->factory = std::move(factory);
        e->info.entry = entry;
        e->info.caption = caption;
        return;
    }
    classes().push_back({{progId, entry, caption}, std::move(factory)});
}

std::vector<ClassInfo> registeredClasses()
{
    std::vector<ClassInfo> r;
    for (const auto& e : classes())
        r.push_back(e.info);
    return r;
}

QString binaryFolder()
{
    Dl_info info{};
    // dladdr on a function of this code gives the path of the binary that holds it. When that
    // fails, the current directory stands in.
    if (dladdr(reinterpret_cast<void*>(&binaryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

QString libraryFolder()
{
    // An empty variable counts as unset.
    const QByteArray env = qgetenv("VAROLTO_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    return binaryFolder();
}

QString schemaFolder()
{
    const QString beside = binaryFolder() + QStringLiteral("/schema");
    // The folder beside the binary is used only when main.sql is actually there.
    if (QFileInfo(beside + QStringLiteral("/main.sql")).isFile())
        return beside;
    return QStringLiteral(BRENVIK_SCHEMA_DIR);
}

namespace {
bool loadLibrary(const QString& name)
{
    QLibrary lib(binaryFolder() + QStringLiteral("/lib") + name + QStringLiteral(".so"));
    // The library's symbols are made visible to libraries loaded after it.
    lib.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    return lib.load(); // stays loaded for the life of the process
}
} // namespace

void loadAllLibraries()
{
    // A library that fails to load is passed over.
    for (const char* n : {"VaroltoData", "VaroltoBase", "Statistiche"})
        loadLibrary(QString::fromLatin1(n));
}

std::shared_ptr<Component> createObject(const QString& progId)
{
    Entry* e = findClass(progId);
    if (!e) {
        // For example, "VaroltoBase.Foo" loads lib/VaroltoBase.so's file libVaroltoBase.so from
        // binaryFolder(); a name without a dot is taken whole as the library name.
        const QString lib = progId.section(QLatin1Char('.'), 0, 0);
        if (!lib.isEmpty() && loadLibrary(lib))
            e = findClass(progId);
    }
    if (!e)
        raise(429, QStringLiteral("Il componente ActiveX non può creare l'oggetto: ") + progId);
    return e->factory();
}

namespace {
std::map<qint32, QPointer<QWidget>>& handles()
{
    static std::map<qint32, QPointer<QWidget>> h;
    return h;
}
} // namespace

qint32 handleForWindow(QWidget* w)
{
    if (!w)
        return 0;
    // Numbers start at 0x10000 and step by 4, so they are never reused within the process. Each
    // call also drops entries whose window has been destroyed, and returns the existing number for
    // a window already mapped.
    static qint32 next = 0x10000;
    for (auto it = handles().begin(); it != handles().end();) {
        if (it->second.isNull())
            it = handles().erase(it);
        else if (it->second == w)
            return it->first;
        else
            ++it;
    }
    const qint32 h = next;
    next += 4;
    handles()[h] = w;
    return h;
}

QWidget* windowFromHandle(qint32 handle)
{
    auto it = handles().find(handle);
    // A destroyed window yields nullptr through its guarded pointer, even before its entry is
    // pruned.
    return it == handles().end() ? nullptr : it->second.data();
}

} // namespace platform
