/*
 * Registers the three components the host creates by name. Fatture exposes TipoDoc as a property
 * and Main as a method, and its Main opens the process's single documents window on that kind. DDT
 * and Ricevute register only a Main that always raises error 424.
 */
#include "base/documents/Fatture.h"

#include "base/documents/FFatture.h"
#include "platform/forms/Form.h"

namespace VaroltoBase {

namespace {

constexpr int ErrObjectRequired = 424;

platform::ClassRegistration fatture(QStringLiteral("VaroltoBase.Fatture"), [] { return std::make_shared<Fatture>(); },
                                    true, QStringLiteral("Documenti"));
platform::ClassRegistration ddt(QStringLiteral("VaroltoBase.DDT"), [] { return std::make_shared<DDT>(); });
platform::ClassRegistration ricevute(QStringLiteral("VaroltoBase.Ricevute"),
                                     [] { return std::make_shared<Ricevute>(); });

// Shared by DDT and Ricevute: it always raises, so it never returns a value.
platform::Variant windowlessMain(std::vector<platform::Variant>&)
{
    platform::raise(ErrObjectRequired, QStringLiteral("Necessario oggetto"));
}

} // namespace

Fatture::Fatture()
{
    addProperty(
        QStringLiteral("TipoDoc"), [this] { return platform::Variant(TipoDoc); },
        [this](const platform::Variant& v) { TipoDoc = v.toString(); });
    addMethod(QStringLiteral("Main"), [this](std::vector<platform::Variant>& args) {
        Main(arg(args, 0));
        return platform::Variant();
    });
}

void Fatture::Main(platform::Variant& FormHandle)
{
    // SingleWindow gives the same window to every caller and loads it when needed.
    FFatture* window = platform::SingleWindow<FFatture>::get();
    // A window without its database is no use to the host: as with the
    // registry windows, the host is told why, and the next Main tries again.
    if (const platform::RuntimeError* failure = window->connectionFailure()) {
        // Copied before Unload, so the thrown error does not point into the window being unloaded.
        const platform::RuntimeError told = *failure;
        window->Unload();
        throw told;
    }
    // The handle is written before applyKind, so a later throw leaves it set.
    FormHandle = platform::Variant(window->handle());
    window->applyKind(TipoDoc);
}

DDT::DDT() { addMethod(QStringLiteral("Main"), windowlessMain); }

Ricevute::Ricevute() { addMethod(QStringLiteral("Main"), windowlessMain); }

} // namespace VaroltoBase
