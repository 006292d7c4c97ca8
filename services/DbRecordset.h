#pragma once
#include "platform/components/Component.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace VaroltoData {

// A small table held in memory: named fields, numbered records, every value a
// text. It carries data between parts that share no database result.
//
// Storage is one flat list of values (record r, field f at r * FieldsCount + f)
// with one spare entry after the last value, and the field names with one spare
// entry after the last name; positions are checked against the storage only.
// Counts, record numbers and the capacity are 32-bit.
class DbRecordset : public platform::Component {
public:
    DbRecordset();

    void AddFieldName(const QString& FieldName);
    void AddNewRecord();
    // OldField is a field name (any case) or a field index; NewField its new name.
    void SetFieldName(platform::Variant& OldField, platform::Variant& NewField);
    // RecordNumber comes back as the whole number used; Field as in SetFieldName.
    void SetFieldValue(platform::Variant& RecordNumber, platform::Variant& Field, platform::Variant& Value);
    QString GetFieldValue(platform::Variant& RecordNumber, platform::Variant& Field);
    void ClearRecords();
    void ClearFields();
    qint32 RecordsCount() const { return recordsCount_; }
    qint32 FieldsCount() const { return fieldsCount_; }
    QString GetFieldName(platform::Variant& FieldNumber);

    // For C++ callers that pass values.
    void SetFieldValue(qint32 record, qint32 field, const platform::Variant& value);
    void SetFieldValue(qint32 record, const QString& field, const platform::Variant& value);
    QString GetFieldValue(qint32 record, qint32 field) const;
    QString GetFieldValue(qint32 record, const QString& field) const;
    QString GetFieldName(qint32 field) const;

private:
    qint32 fieldIndex(const platform::Variant& field) const;
    qsizetype position(qint32 record, qint32 field) const;
    void store(qint32 record, qint32 field, const platform::Variant& value);

    qint32 fieldsCount_ = 0;
    qint32 recordsCount_ = 0;
    // A new set has no storage at all: every access fails until it is sized.
    bool namesSized_ = false;
    bool valuesSized_ = false;
    QStringList fieldNames_;
    QList<QString> values_;
};

} // namespace VaroltoData
