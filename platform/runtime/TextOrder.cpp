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

namespace {
// Letters, digits and blanks alone: the collator orders them as their
// upper-case codes do.
bool plainText(const QString& s)
{
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' '))
            return false;
    }
    return true;
}
} // namespace

int compareTexts(const QString& a, const QString& b)
{
    if (plainText(a) && plainText(b)) {
        const qsizetype n = qMin(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            char16_t ca = a[i].unicode(), cb = b[i].unicode();
            if (ca >= u'a')
                ca -= 32;
            if (cb >= u'a')
                cb -= 32;
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    const int r = collator().compare(a, b);
    if (r != 0 || a == b)
        return r;
    return a.toCaseFolded().compare(b.toCaseFolded());
}

int compareUtf8Texts(const char* a, int lengthA, const char* b, int lengthB)
{
    // Letters, digits and blanks alone order as their upper-case codes do,
    // with no collator to ask.
    auto plain = [](const char* p, int n) {
        for (int i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '))
                return false;
        }
        return true;
    };
    if (plain(a, lengthA) && plain(b, lengthB)) {
        const int n = qMin(lengthA, lengthB);
        for (int i = 0; i < n; ++i) {
            // upper case by hand: the C library's asks the locale at every character
            int ca = static_cast<unsigned char>(a[i]);
            int cb = static_cast<unsigned char>(b[i]);
            if (ca >= 'a')
                ca -= 32;
            if (cb >= 'a')
                cb -= 32;
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
    }
    return compareTexts(QString::fromUtf8(a, lengthA), QString::fromUtf8(b, lengthB));
}

} // namespace platform
