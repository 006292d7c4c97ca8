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

TextOrderKey::TextOrderKey(const QString& text)
    : key_(new QCollatorSortKey(collator().sortKey(text))), folded_(text.toCaseFolded())
{
}

TextOrderKey::TextOrderKey(TextOrderKey&& o) noexcept : key_(o.key_), folded_(std::move(o.folded_)) { o.key_ = nullptr; }

TextOrderKey& TextOrderKey::operator=(TextOrderKey&& o) noexcept
{
    std::swap(key_, o.key_);
    folded_.swap(o.folded_);
    return *this;
}

TextOrderKey::~TextOrderKey() { delete key_; }

int TextOrderKey::compare(const TextOrderKey& other) const
{
    const int r = key_->compare(*other.key_);
    return r != 0 ? r : folded_.compare(other.folded_);
}

} // namespace platform
