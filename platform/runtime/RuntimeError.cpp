/*
 * Builds the exceptions that the runtime throws. Each one carries an error number and a
 * description. An empty description is replaced by the standard Italian text for that number, so
 * what() and description() give the same text.
 */
#include "platform/runtime/RuntimeError.h"

namespace platform {

QString RuntimeError::standardDescription(int number)
{
    switch (number) {
    case ErrInvalidArgument: return QStringLiteral("Chiamata di routine o argomento non validi");
    case ErrOverflow: return QStringLiteral("Numero troppo grande (overflow): il valore supera quanto può contenere il dato che lo riceve.");
    case ErrSubscript: return QStringLiteral("Indice non compreso nell'intervallo");
    case ErrDivisionByZero: return QStringLiteral("Divisione per zero");
    case ErrTypeMismatch: return QStringLiteral("Tipo non corrispondente");
    case ErrFileNotFound: return QStringLiteral("Impossibile trovare il file");
    case ErrFileIO: return QStringLiteral("Errore di accesso al percorso/file");
    case ErrObjectNotSet: return QStringLiteral("Variabile oggetto o variabile del blocco With non impostata");
    case ErrInvalidNull: return QStringLiteral("Utilizzo non valido di Null");
    case ErrNotSupported: return QStringLiteral("Proprietà o metodo non supportati dall'oggetto");
    case ErrArgumentNotOptional: return QStringLiteral("Argomento non facoltativo");
    // A number with no text of its own reads as "Errore <number>": 42 gives "Errore 42", and
    // ErrProvider gives its own number this way.
    default: return QStringLiteral("Errore %1").arg(number);
    }
}

// The standard text is computed twice: once for the std::runtime_error base, which must be built
// first, and once for the stored QString.
RuntimeError::RuntimeError(int number, const QString& description)
    : std::runtime_error((description.isEmpty() ? standardDescription(number) : description).toStdString()),
      number_(number),
      description_(description.isEmpty() ? standardDescription(number) : description)
{
}

void raise(int number, const QString& description)
{
    // raise always throws, which is what allows it to be declared [[noreturn]].
    throw RuntimeError(number, description);
}

} // namespace platform
