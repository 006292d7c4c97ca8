#pragma once
#include "platform/runtime/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {

class Component;

// Type codes as the old runtime numbered them.
enum class VarType {
    Empty = 0,
    Null = 1,
    Integer = 2, // 16-bit
    Long = 3,    // 32-bit
    Double = 5,
    Date = 7,
    String = 8,
    Object = 9,
    Boolean = 11,
    Decimal = 14, // exact: the amounts
};

// A value of the old runtime with its conversions in the current locale.
// Every conversion that cannot be made raises a RuntimeError with the
// runtime's number (13 type mismatch, 6 overflow, 94 invalid use of null).
class Variant {
public:
    Variant() : d_(0) {}
    Variant(const Variant& o);
    Variant(Variant&& o) noexcept;
    Variant& operator=(const Variant& o);
    Variant& operator=(Variant&& o) noexcept;
    ~Variant();
    Variant(const QString& s);
    Variant(QString&& s);
    Variant(const char* s);
    Variant(qint32 v);
    Variant(double v);
    Variant(bool v);
    Variant(const Decimal& v);
    Variant(std::shared_ptr<Component> o);

    static Variant null();
    static Variant fromInt16(qint16 v);
    static Variant fromDate(const QDateTime& d);
    static Variant fromDate(const QDate& d);
    // A day and a time of day as they read, with no time zone to convert from.
    static Variant fromDate(const QDate& d, const QTime& t);

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isObject() const { return type_ == VarType::Object; }
    bool isString() const { return type_ == VarType::String; }
    bool isNumber() const;

    QString toString() const;  // CStr
    double toDouble() const;   // CDbl
    // CDec: a text read exactly, a double by its 15 significant digits.
    Decimal toDecimal() const;
    qint16 toInt16() const;    // CInt: halves to the even neighbour
    qint32 toInt32() const;    // CLng: halves to the even neighbour
    bool toBool() const;       // CBool
    QDateTime toDate() const;  // CDate
    // The day and the time of day of CDate, without going through local time.
    QDate datePart() const;
    QTime timePart() const;
    std::shared_ptr<Component> toObject() const;
    template <class T> std::shared_ptr<T> toObjectAs() const { return std::dynamic_pointer_cast<T>(toObject()); }

    // Text of the value, "" for empty or null; never raises.
    QString text() const;

    bool operator==(const Variant& o) const;

private:
    void dateParts(QDate* day, QTime* time) const;
    // Takes the value of `o` into this, which holds none.
    void copyFrom(const Variant& o);
    void moveFrom(Variant& o) noexcept;
    // Ends the value of the kind held, leaving none.
    void drop() noexcept;

    // One value's room for all kinds: a record set holds millions.
    VarType type_ = VarType::Empty;
    qint32 i_ = 0; // Integer and Long; a date's milliseconds since midnight
    union {
        double d_;
        bool b_;
        Decimal m_;
        QDate date_; // a date's day
        QString s_;
        std::shared_ptr<Component> o_;
    };
};

// Number conversions of texts in the current locale: grouping separators are
// allowed, the decimal separator is the locale's; a sign, blanks around and the
// currency sign are accepted. Returns false when the text is not a number.
bool parseNumber(const QString& text, double* out);
bool isNumeric(const QString& text);
bool isNumeric(const Variant& v);

// Whole number of a fractional one: halves go to the even neighbour.
double roundHalfEven(double v);
// Rounding at decimals with halves away from zero, on the value's decimal form.
double roundHalfAway(double v, int decimals);

// Text of a number as the runtime writes it: up to 15 significant digits, the
// locale's decimal separator, no grouping.
QString numberToText(double v);
// Short date text of the locale, followed by the time when it is not midnight.
QString dateToText(const QDateTime& d);
QString dateToText(const QDate& d, const QTime& t);
// Reads a date in the locale's order (dd/MM/yyyy, with an optional time).
bool parseDate(const QString& text, QDateTime* out);
bool parseDate(const QString& text, QDate* date, QTime* time);

// Format(value, pattern) for the patterns the windows use: "#,0.00",
// "€ #,0.00", "#,0", "0.00", "0", a second section for negatives after ";"
// and date patterns ("dd/mm/yyyy").
QString format(const Variant& v, const QString& pattern);

} // namespace platform
