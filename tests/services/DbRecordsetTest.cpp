/*
 * Tests DbRecordset, which keeps field names in one list and all record values in one flat list. A
 * value is read at position record × FieldsCount + field, and each list keeps one spare entry past
 * its end once it has storage. A field is chosen by index, by name without regard to case, or by
 * numeric text rounded to an index. Record and field numbers go through a 32-bit conversion that
 * raises platform runtime errors. Tests read failures through errorOf, and the last test reaches
 * the same methods by name through the component runtime.
 */
#include "ErrorOf.h"

#include "platform/components/Component.h"
#include "services/DbRecordset.h"

#include <gtest/gtest.h>

using platform::Variant;
using test::errorOf;
using VaroltoData::DbRecordset;

namespace {

// Fields "Codice" and "Nome" and `records` records whose values are "r<n>f<n>".
void fill(DbRecordset& rs, int records)
{
    rs.AddFieldName("Codice");
    rs.AddFieldName("Nome");
    // Values go in right after each AddNewRecord, so record r field f lands at flat position r × 2
    // + f. Later tests read these positions directly: record 1 field 0 is position 2.
    for (int r = 0; r < records; ++r) {
        rs.AddNewRecord();
        for (int f = 0; f < 2; ++f)
            rs.SetFieldValue(r, f, QStringLiteral("r%1f%2").arg(r).arg(f));
    }
}

TEST(DbRecordset, NewSetHasNoStorage)
{
    DbRecordset rs;
    EXPECT_EQ(rs.RecordsCount(), 0);
    EXPECT_EQ(rs.FieldsCount(), 0);
    // Before anything is added there is not even a spare entry, so even record 0 field 0 raises
    // ErrSubscript. After ClearRecords the same read returns an empty string instead.
    EXPECT_EQ(errorOf([&] { rs.GetFieldValue(0, 0); }), platform::ErrSubscript);
    EXPECT_EQ(errorOf([&] { rs.GetFieldName(0); }), platform::ErrSubscript);
    EXPECT_EQ(errorOf([&] { rs.GetFieldValue(0, QStringLiteral("Nome")); }), platform::ErrSubscript);
    Variant oldField("Nome"), newField("Altro");
    EXPECT_EQ(errorOf([&] { rs.SetFieldName(oldField, newField); }), platform::ErrSubscript);
}

TEST(DbRecordset, FieldNamesMatchWithoutRegardToCase)
{
    DbRecordset rs;
    rs.AddFieldName("Codice");
    rs.AddFieldName("Nome");
    rs.AddNewRecord();
    // "1" is read as field index 1 rather than as a name, so it reaches the same empty value as
    // "Nome".
    for (const char* name : {"Nome", "nOmE", "NOME", "1"})
        EXPECT_EQ(rs.GetFieldValue(0, QString::fromLatin1(name)), "") << name;
    EXPECT_EQ(rs.GetFieldValue(0, 1), "");

    rs.SetFieldValue(0, QStringLiteral("nome"), "Rossi");
    EXPECT_EQ(rs.GetFieldValue(0, QStringLiteral("NOME")), "Rossi");
    EXPECT_EQ(rs.GetFieldValue(0, 1), "Rossi");

    // A name that no field has means the first field.
    rs.SetFieldValue(0, 0, "CL00001");
    EXPECT_EQ(rs.GetFieldValue(0, QStringLiteral("Cognome")), "CL00001");
    rs.SetFieldValue(0, QStringLiteral("Cognome"), "CL00002");
    EXPECT_EQ(rs.GetFieldValue(0, 0), "CL00002");

    // accented names too, and a plain name never matches an accented one
    rs.AddFieldName("Città");
    rs.AddFieldName("Citta");
    // "CITTÀ" folds to "Città" (index 2) and "citta" to "Citta" (index 3), so each write lands
    // only on its own field.
    rs.SetFieldValue(0, QStringLiteral("CITTÀ"), "Roma");
    rs.SetFieldValue(0, QStringLiteral("citta"), "Bari");
    EXPECT_EQ(rs.GetFieldValue(0, 2), "Roma");
    EXPECT_EQ(rs.GetFieldValue(0, QStringLiteral("città")), "Roma");
    EXPECT_EQ(rs.GetFieldValue(0, QStringLiteral("CITTA")), "Bari");
}

TEST(DbRecordset, NumericTextIsAnIndexNotAName)
{
    DbRecordset rs;
    rs.AddFieldName("A");
    rs.AddFieldName("4");
    rs.AddNewRecord();
    rs.AddNewRecord();
    rs.AddNewRecord(); // 7 entries: 3 records of 2 and the spare
    // With two fields, the numeric text "4" is flat position 4, which is record 2 field 0 (2 × 2 +
    // 0). The field actually named "4" stays empty.
    rs.SetFieldValue(0, QStringLiteral("4"), "x");
    EXPECT_EQ(rs.GetFieldValue(2, 0), "x"); // position 4, not field "4"
    EXPECT_EQ(rs.GetFieldValue(0, 1), "");
    // The decimal comma in "0,6" is parsed as a number, so this reads record 1 field 1, the same
    // as the direct call.
    EXPECT_EQ(rs.GetFieldValue(1, QStringLiteral("0,6")), rs.GetFieldValue(1, 1)); // 0.6 rounds to 1
}

TEST(DbRecordset, PositionsAreCheckedAgainstTheStorageOnly)
{
    DbRecordset one;
    fill(one, 1);
    // One record of two fields gives three entries: positions 0 and 1 and the spare at 2. So (1,0)
    // is position 2, while (1,1) is position 3, past the end.
    EXPECT_EQ(one.GetFieldValue(1, 0), ""); // the spare entry
    EXPECT_EQ(errorOf([&] { one.GetFieldValue(1, 1); }), platform::ErrSubscript);
    EXPECT_EQ(errorOf([&] { one.GetFieldValue(-1, 1); }), platform::ErrSubscript);
    EXPECT_EQ(errorOf([&] { one.GetFieldValue(0, -1); }), platform::ErrSubscript);

    DbRecordset two;
    fill(two, 2);
    EXPECT_EQ(two.GetFieldValue(0, 2), "r1f0"); // reaches into the next record
    // The name list also keeps a spare entry, so index FieldsCount reads as an empty name and only
    // the index one past it fails.
    EXPECT_EQ(two.GetFieldName(two.FieldsCount()), "");
    EXPECT_EQ(errorOf([&] { two.GetFieldName(two.FieldsCount() + 1); }), platform::ErrSubscript);
    EXPECT_EQ(errorOf([&] { two.GetFieldName(-1); }), platform::ErrSubscript);
}

TEST(DbRecordset, AddingAFieldKeepsEveryValueInPlace)
{
    DbRecordset rs;
    fill(rs, 3);
    // The third field re-lays the stored records at three entries each. Record 2 field 1 moves
    // from position 5 to position 7 and still reads "r2f1".
    rs.AddFieldName("Terzo");
    ASSERT_EQ(rs.FieldsCount(), 3);
    ASSERT_EQ(rs.RecordsCount(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int f = 0; f < 2; ++f)
            EXPECT_EQ(rs.GetFieldValue(r, f), QStringLiteral("r%1f%2").arg(r).arg(f));
        EXPECT_EQ(rs.GetFieldValue(r, QStringLiteral("terzo")), "");
    }
    EXPECT_EQ(rs.GetFieldName(2), "Terzo");
    // 3 records × 3 fields make 9 entries, with the spare at position 9. So (3,0) is position 9
    // and (3,1) is position 10, past the end.
    EXPECT_EQ(rs.GetFieldValue(3, 0), ""); // spare after the re-laid records
    EXPECT_EQ(errorOf([&] { rs.GetFieldValue(3, 1); }), platform::ErrSubscript);
}

TEST(DbRecordset, ThousandsOfRecordsAndThirtyTwoBitLimits)
{
    DbRecordset rs;
    for (const char* f : {"A", "B", "C"})
        rs.AddFieldName(f);
    // 20000 records × 3 fields make 60000 entries, more than a qint16 index (at most 32767) can
    // address.
    for (int r = 0; r < 20000; ++r) // past the old 16-bit limit of 10,922
        rs.AddNewRecord();
    EXPECT_EQ(rs.RecordsCount(), 20000);
    rs.SetFieldValue(19999, 2, "ultimo");
    EXPECT_EQ(rs.GetFieldValue(19999, QStringLiteral("c")), "ultimo");
    EXPECT_EQ(rs.GetFieldValue(20000, 0), "");

    struct Case { Variant record; int error; };
    // 2147483648 and -2147483649 fall just outside qint32 and raise ErrOverflow. 2147483647
    // converts, then fails the storage check with ErrSubscript.
    for (const Case& c : {Case{Variant(2147483648.0), platform::ErrOverflow},
                          Case{Variant("3000000000"), platform::ErrOverflow},
                          Case{Variant(-2147483649.0), platform::ErrOverflow},
                          Case{Variant(2147483647.0), platform::ErrSubscript},
                          Case{Variant("abc"), platform::ErrTypeMismatch},
                          Case{Variant::null(), platform::ErrInvalidNull}}) {
        Variant record = c.record, field(qint32(0));
        EXPECT_EQ(errorOf([&] { rs.GetFieldValue(record, field); }), c.error) << c.record.text().toStdString();
    }
    // The field number goes through the same conversion, so 4294967296 overflows even with a valid
    // record.
    Variant record(qint32(0)), field(4294967296.0);
    EXPECT_EQ(errorOf([&] { rs.GetFieldValue(record, field); }), platform::ErrOverflow);
}

TEST(DbRecordset, ClearRecordsKeepsFieldsAndClearFieldsKeepsValues)
{
    DbRecordset rs;
    fill(rs, 2);
    // ClearFields empties only the name list; the four values and the spare stay. With no fields
    // the position is just the field argument, so (0,3) reads position 3, which is record 1 field
    // 1.
    rs.ClearFields();
    EXPECT_EQ(rs.FieldsCount(), 0);
    EXPECT_EQ(rs.RecordsCount(), 2);
    EXPECT_EQ(rs.GetFieldValue(0, 3), "r1f1");
    EXPECT_EQ(rs.GetFieldName(0), "");
    EXPECT_EQ(errorOf([&] { rs.GetFieldName(1); }), platform::ErrSubscript);

    DbRecordset kept;
    fill(kept, 2);
    // ClearRecords keeps the names and leaves only a spare value entry, so (0,0) reads "" instead
    // of failing.
    kept.ClearRecords();
    EXPECT_EQ(kept.FieldsCount(), 2);
    EXPECT_EQ(kept.RecordsCount(), 0);
    EXPECT_EQ(kept.GetFieldValue(0, 0), "");
    EXPECT_EQ(kept.GetFieldName(1), "Nome");

    DbRecordset fresh; // a cleared set is never back to the first state
    fresh.ClearRecords();
    EXPECT_EQ(fresh.GetFieldValue(0, 0), "");
}

TEST(DbRecordset, ValuesAreStoredAsLocaleText)
{
    DbRecordset rs;
    fill(rs, 1);
    // Numbers and dates are stored as locale text: a decimal comma, and dates as day/month/year.
    rs.SetFieldValue(0, 1, 1.5);
    EXPECT_EQ(rs.GetFieldValue(0, 1), "1,5");
    rs.SetFieldValue(0, 1, Variant::fromDate(QDate(2024, 3, 15)));
    EXPECT_EQ(rs.GetFieldValue(0, 1), "15/03/2024");
    // A failed null write leaves the previous value in place.
    EXPECT_EQ(errorOf([&] { rs.SetFieldValue(0, 1, Variant::null()); }), platform::ErrInvalidNull);
    EXPECT_EQ(rs.GetFieldValue(0, 1), "15/03/2024");
}

TEST(DbRecordset, RecordNumberComesBackAsTheWholeNumberUsed)
{
    DbRecordset rs;
    fill(rs, 5);
    struct Case { Variant in; qint32 used; };
    // Fractions round half to even, so 2.5 gives 2 and 3.5 gives 4. Text is parsed first, so "0,4"
    // gives 0. Both SetFieldValue and GetFieldValue write the record Variant back as the qint32
    // they used.
    for (const Case& c : {Case{Variant(2.5), 2}, Case{Variant(3.5), 4}, Case{Variant("1"), 1}, Case{Variant("0,4"), 0}}) {
        Variant record = c.in, field("Nome"), value("nuovo");
        rs.SetFieldValue(record, field, value);
        EXPECT_EQ(record, Variant(c.used)) << c.in.text().toStdString();
        EXPECT_EQ(rs.GetFieldValue(c.used, 1), "nuovo");
        Variant again = c.in;
        rs.GetFieldValue(again, field);
        EXPECT_EQ(again, Variant(c.used));
    }
    Variant bad("abc"), field(qint32(0)), value("x");
    EXPECT_EQ(errorOf([&] { rs.SetFieldValue(bad, field, value); }), platform::ErrTypeMismatch);
    // When the conversion fails, the caller's Variant is left unchanged.
    EXPECT_EQ(bad, Variant("abc"));
}

TEST(DbRecordset, RenamesAFieldByNameOrIndex)
{
    DbRecordset rs;
    fill(rs, 1);
    Variant byName("nome"), newName("Cognome");
    // "nome" finds the field "Nome" without regard to case. A number given as the new name is
    // stored as its text, "7".
    rs.SetFieldName(byName, newName);
    EXPECT_EQ(rs.GetFieldName(1), "Cognome");
    Variant byIndex(qint32(0)), number(qint32(7));
    rs.SetFieldName(byIndex, number);
    EXPECT_EQ(rs.GetFieldName(0), "7");

    Variant spare(qint32(2)), past(qint32(3)), text("x"), null = Variant::null();
    rs.SetFieldName(spare, text); // the spare entry is inside the list
    EXPECT_EQ(rs.GetFieldName(2), "x");
    // Index 3 lies past the spare and raises ErrSubscript. A null new name raises ErrInvalidNull.
    EXPECT_EQ(errorOf([&] { rs.SetFieldName(past, text); }), platform::ErrSubscript);
    EXPECT_EQ(errorOf([&] { rs.SetFieldName(byIndex, null); }), platform::ErrInvalidNull);
}

TEST(DbRecordset, ByNameWithRecordNumberByReference)
{
    // createObject builds the set from its registered name. invoke finds methods without regard to
    // case, so "addnewrecord" works.
    auto rs = platform::createObject("VaroltoData.DbRecordset");
    ASSERT_TRUE(std::dynamic_pointer_cast<DbRecordset>(rs));
    std::vector<Variant> name{Variant("Codice")};
    rs->invoke("AddFieldName", name);
    rs->invoke("addnewrecord");
    rs->invoke("AddNewRecord");

    std::vector<Variant> set{Variant(0.5), Variant("CODICE"), Variant("CL00001")};
    // invoke updates the argument vector in place, so the record 0.5 rounds to 0 and comes back as
    // qint32 0.
    rs->invoke("SetFieldValue", set);
    EXPECT_EQ(set[0], Variant(qint32(0)));
    std::vector<Variant> get{Variant(1.5), Variant(qint32(0))};
    // 1.5 rounds to 2. With one field and two records, position 2 is the spare, so the read
    // returns "" rather than failing.
    EXPECT_EQ(rs->invoke("GetFieldValue", get), Variant(""));
    EXPECT_EQ(get[0], Variant(qint32(2)));
    get = {Variant("0"), Variant("codice")};
    EXPECT_EQ(rs->invoke("GetFieldValue", get), Variant("CL00001"));

    EXPECT_EQ(rs->invoke("RecordsCount"), Variant(qint32(2)));
    EXPECT_EQ(rs->invoke("FieldsCount"), Variant(qint32(1)));
    std::vector<Variant> field{Variant(qint32(0))};
    EXPECT_EQ(rs->invoke("GetFieldName", field), Variant("Codice"));
    // RecordsCount cannot be set as a property, and an unknown method such as MoveNext also raises
    // ErrNotSupported.
    EXPECT_EQ(errorOf([&] { rs->setProperty("RecordsCount", Variant(qint32(5))); }), platform::ErrNotSupported);
    EXPECT_EQ(errorOf([&] { rs->invoke("MoveNext"); }), platform::ErrNotSupported);
}

} // namespace
