#pragma once
#include <QString>

class QCollatorSortKey;

namespace platform {

// The database engine's order of texts: without regard to case, accented
// letters beside their plain ones ("Città" = "CITTÀ", "Èlite" before "Zeta").
// Texts equal but for their case compare equal; texts the order holds equal
// that differ in more than case stay apart, in a stable order of their own.
int compareTexts(const QString& a, const QString& b);

// A text's place in that order, for sorting many texts: comparing two keys
// gives what compareTexts gives for their texts, at a fraction of the cost.
class TextOrderKey {
public:
    explicit TextOrderKey(const QString& text);
    TextOrderKey(TextOrderKey&&) noexcept;
    TextOrderKey& operator=(TextOrderKey&&) noexcept;
    ~TextOrderKey();
    int compare(const TextOrderKey& other) const;

private:
    QCollatorSortKey* key_;
    QString folded_;
};

} // namespace platform
