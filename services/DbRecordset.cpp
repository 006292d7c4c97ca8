#include "services/DbRecordset.h"

#include <algorithm>

#include "platform/runtime/Locale.h"

#include <limits>

using platform::Variant;

namespace VaroltoData {

namespace {
constexpr qint64 kMaxCount = std::numeric_limits<qint32>::max();

platform::ClassRegistration registration(QStringLiteral("VaroltoData.DbRecordset"),
                                         [] { return std::make_shared<DbRecordset>(); });
} // namespace

DbRecordset::DbRecordset()
{
    addMethod(QStringLiteral("AddFieldName"), [this](std::vector<Variant>& a) {
        AddFieldName(arg(a, 0).toString());
        return Variant();
    });
    addMethod(QStringLiteral("AddNewRecord"), [this](std::vector<Variant>&) {
        AddNewRecord();
        return Variant();
    });
    addMethod(QStringLiteral("SetFieldName"), [this](std::vector<Variant>& a) {
        SetFieldName(arg(a, 0), arg(a, 1));
        return Variant();
    });
    addMethod(QStringLiteral("SetFieldValue"), [this](std::vector<Variant>& a) {
        SetFieldValue(arg(a, 0), arg(a, 1), arg(a, 2));
        return Variant();
    });
    addMethod(QStringLiteral("GetFieldValue"), [this](std::vector<Variant>& a) {
        return Variant(GetFieldValue(arg(a, 0), arg(a, 1)));
    });
    addMethod(QStringLiteral("ClearRecords"), [this](std::vector<Variant>&) {
        ClearRecords();
        return Variant();
    });
    addMethod(QStringLiteral("ClearFields"), [this](std::vector<Variant>&) {
        ClearFields();
        return Variant();
    });
    addProperty(QStringLiteral("RecordsCount"), [this] { return Variant(RecordsCount()); });
    addProperty(QStringLiteral("FieldsCount"), [this] { return Variant(FieldsCount()); });
    addMethod(QStringLiteral("GetFieldName"), [this](std::vector<Variant>& a) {
        return Variant(GetFieldName(arg(a, 0)));
    });
}

// A value that reads as a number is an index; anything else is a name, and a
// name that no field has silently means the first field.
qint32 DbRecordset::fieldIndex(const Variant& field) const
{
    if (platform::isNumeric(field))
        return field.toInt32();
    const QString asked = field.toString();
    if (!namesSized_)
        platform::raise(platform::ErrSubscript);
    // Names in plain letters compare without the locale; any other name is
    // compared as the locale writes it in capitals.
    auto plain = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 128; });
    };
    const bool askedPlain = plain(asked);
    QString upper;
    for (qint32 i = 0; i < fieldsCount_; ++i) {
        const QString& name = fieldNames_.at(i);
        if (askedPlain && plain(name)) {
            if (name.compare(asked, Qt::CaseInsensitive) == 0)
                return i;
            continue;
        }
        if (upper.isNull())
            upper = platform::locale().toUpper(asked);
        if (platform::locale().toUpper(name) == upper)
            return i;
    }
    return 0;
}

// Only the storage bounds are checked: a field index past the last field
// reaches into the next record, and record RecordsCount, field 0, is the spare.
qsizetype DbRecordset::position(qint32 record, qint32 field) const
{
    const qint64 pos = qint64(record) * fieldsCount_ + field;
    if (!valuesSized_ || pos < 0 || pos >= values_.size())
        platform::raise(platform::ErrSubscript);
    return qsizetype(pos);
}

void DbRecordset::store(qint32 record, qint32 field, const Variant& value)
{
    const qsizetype pos = position(record, field);
    values_[pos] = value.toString();
}

void DbRecordset::AddFieldName(const QString& FieldName)
{
    if (fieldsCount_ == kMaxCount)
        platform::raise(platform::ErrOverflow);
    const qint32 newFields = fieldsCount_ + 1;
    // Checked before anything changes, so a refused field leaves the set whole.
    if (recordsCount_ > 0 && qint64(newFields) * recordsCount_ > kMaxCount)
        platform::raise(platform::ErrOverflow);

    if (recordsCount_ > 0) {
        // Lay the records out again with one more (empty) value each.
        QList<QString> laid(qsizetype(newFields) * recordsCount_ + 1);
        for (qint32 r = 0; r < recordsCount_; ++r)
            for (qint32 f = 0; f < fieldsCount_; ++f)
                laid[qsizetype(r) * newFields + f] = values_.value(qsizetype(r) * fieldsCount_ + f);
        values_ = std::move(laid);
        valuesSized_ = true;
    }

    fieldNames_.resize(qsizetype(fieldsCount_) + 2);
    fieldNames_[fieldsCount_] = FieldName;
    fieldNames_[fieldsCount_ + 1] = QString();
    namesSized_ = true;
    fieldsCount_ = newFields;
}

void DbRecordset::AddNewRecord()
{
    if (recordsCount_ == kMaxCount)
        platform::raise(platform::ErrOverflow);
    const qint32 newRecords = recordsCount_ + 1;
    const qint64 entries = qint64(fieldsCount_) * newRecords;
    // Refused before the count moves, so the set stays as it was.
    if (entries > kMaxCount)
        platform::raise(platform::ErrOverflow);
    values_.resize(qsizetype(entries) + 1);
    valuesSized_ = true;
    recordsCount_ = newRecords;
}

void DbRecordset::SetFieldName(Variant& OldField, Variant& NewField)
{
    const qint32 i = fieldIndex(OldField);
    if (!namesSized_ || i < 0 || i >= fieldNames_.size())
        platform::raise(platform::ErrSubscript);
    fieldNames_[i] = NewField.toString();
}

void DbRecordset::SetFieldValue(Variant& RecordNumber, Variant& Field, Variant& Value)
{
    const qint32 record = RecordNumber.toInt32();
    RecordNumber = Variant(record);
    store(record, fieldIndex(Field), Value);
}

QString DbRecordset::GetFieldValue(Variant& RecordNumber, Variant& Field)
{
    const qint32 record = RecordNumber.toInt32();
    RecordNumber = Variant(record);
    return values_.at(position(record, fieldIndex(Field)));
}

void DbRecordset::ClearRecords()
{
    values_ = QList<QString>(1);
    valuesSized_ = true;
    recordsCount_ = 0;
}

// The values and RecordsCount stay: callers that empty a set clear the
// records first.
void DbRecordset::ClearFields()
{
    fieldNames_ = QStringList(QString());
    namesSized_ = true;
    fieldsCount_ = 0;
}

QString DbRecordset::GetFieldName(Variant& FieldNumber) { return GetFieldName(FieldNumber.toInt32()); }

void DbRecordset::SetFieldValue(qint32 record, qint32 field, const Variant& value) { store(record, field, value); }

void DbRecordset::SetFieldValue(qint32 record, const QString& field, const Variant& value)
{
    store(record, fieldIndex(Variant(field)), value);
}

QString DbRecordset::GetFieldValue(qint32 record, qint32 field) const { return values_.at(position(record, field)); }

QString DbRecordset::GetFieldValue(qint32 record, const QString& field) const
{
    return values_.at(position(record, fieldIndex(Variant(field))));
}

QString DbRecordset::GetFieldName(qint32 field) const
{
    if (!namesSized_ || field < 0 || field >= fieldNames_.size())
        platform::raise(platform::ErrSubscript);
    return fieldNames_.at(field);
}

} // namespace VaroltoData
