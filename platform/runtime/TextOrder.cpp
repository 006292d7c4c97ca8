#include "platform/runtime/TextOrder.h"

#include <QCollator>

namespace platform {

namespace {
const QCollator& collator()
{
    static const QCollator c = [] {
        QCollator italian(QLocale(QLocale::Italian, QLocale::Italy));
        italian.setCaseSensitivity(Qt::CaseInsensitive);
        return italian;
    }();
    return c;
}
} // namespace

int compareTexts(const QString& a, const QString& b)
{
    const int r = collator().compare(a, b);
    if (r != 0 || a == b)
        return r;
    return a.toCaseFolded().compare(b.toCaseFolded());
}

} // namespace platform
