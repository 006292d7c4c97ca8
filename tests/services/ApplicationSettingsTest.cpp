/*
 * Checks how Application keeps its module list and help page in the settings store. Modules sit
 * under a Count key plus numbered Name, DLL and Menu keys. GetComponentList copies them into a
 * recordset, and SetHelp and ShowHelp write the HelpFile key. The last test reaches the same
 * methods by name through createObject and invoke, passing recordsets and window handles as
 * Variants.
 */
#include "ErrorOf.h"
#include "support/SuiteTest.h"

#include "platform/components/Component.h"
#include "platform/settings/Settings.h"
#include "services/Application.h"
#include "services/DbRecordset.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <QKeyEvent>
#include <QLineEdit>

using platform::GetSetting;
using platform::Variant;
using test::errorOf;
using VaroltoData::Application;
using VaroltoData::DbRecordset;

namespace {

// The "<manca>" default tells a missing key apart from an empty one.
QString modules(const QString& key) { return GetSetting("Telvano", "Moduli", key, "<manca>"); }
QString helpFile() { return GetSetting("Telvano", "Generale", "HelpFile", "<manca>"); }

class ApplicationSettings : public test::SuiteTest {
protected:
    void add(QString name, QString dll, QString menu) { app.AddComponent(name, dll, menu); }
    // Each test gets a fresh Application.
    Application app;
};

TEST_F(ApplicationSettings, ModulesAreNumberedFromOneInTheStore)
{
    add("Clienti", "VaroltoBase", "Anagrafiche");
    // The first module is numbered 1, and its keys are that number followed by Name, DLL or Menu.
    EXPECT_EQ(modules("Count"), "1");
    EXPECT_EQ(modules("1Name"), "Clienti");
    EXPECT_EQ(modules("1DLL"), "VaroltoBase");
    EXPECT_EQ(modules("1Menu"), "Anagrafiche");
    add("Fatturato", "Statistiche", "Statistiche");
    EXPECT_EQ(modules("Count"), "2");
    EXPECT_EQ(modules("2Name"), "Fatturato");
    EXPECT_EQ(modules("2DLL"), "Statistiche");
    EXPECT_EQ(modules("2Menu"), "Statistiche");
}

TEST_F(ApplicationSettings, ComponentListHasARecordPerModuleNumberFromZero)
{
    DbRecordset empty;
    // With no modules, the list still has its three fields and a record 0 whose cells hold the
    // text "NULL".
    app.GetComponentList(empty);
    ASSERT_EQ(empty.FieldsCount(), 3);
    ASSERT_EQ(empty.RecordsCount(), 1);
    for (const char* f : {"Name", "DLL", "Menu"})
        EXPECT_EQ(empty.GetFieldValue(0, QString::fromLatin1(f)), "NULL") << f;

    add("Clienti", "VaroltoBase", "Anagrafiche");
    add("Fatturato", "Statistiche", "Grafici");
    // A missing key later shows as "NULL" in its cell.
    platform::DeleteSetting("Telvano", "Moduli", "2Menu");
    DbRecordset list;
    app.GetComponentList(list);
    EXPECT_EQ(list.GetFieldName(0), "Name");
    EXPECT_EQ(list.GetFieldName(1), "DLL");
    EXPECT_EQ(list.GetFieldName(2), "Menu");
    // Record 0 stays the placeholder, so records 1 and 2 match the module numbers in the store.
    ASSERT_EQ(list.RecordsCount(), 3);
    const QStringList expected[] = {{"NULL", "NULL", "NULL"},
                                    {"Clienti", "VaroltoBase", "Anagrafiche"},
                                    {"Fatturato", "Statistiche", "NULL"}};
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(list.GetFieldValue(r, f), expected[r][f]) << r << "," << f;
}

TEST_F(ApplicationSettings, ACountThatIsNoNumberFailsBeforeWriting)
{
    platform::SaveSetting("Telvano", "Moduli", "Count", "molti");
    // A Count that is not a number fails the add before anything is written: Count stays as it was
    // and no 1Name appears.
    EXPECT_EQ(errorOf([&] { add("Clienti", "VaroltoBase", "Anagrafiche"); }), platform::ErrTypeMismatch);
    EXPECT_EQ(modules("Count"), "molti");
    EXPECT_EQ(modules("1Name"), "<manca>");

    DbRecordset list;
    EXPECT_EQ(errorOf([&] { app.GetComponentList(list); }), platform::ErrTypeMismatch);
    // The fields are set up before the failure, but no record is added.
    EXPECT_EQ(list.FieldsCount(), 3);
    EXPECT_EQ(list.RecordsCount(), 0);
}

TEST_F(ApplicationSettings, HelpPageOfAWindow)
{
    // helpPage puts the page inside the help file under the suite folder, behind the
    // mk:@MSITStore: prefix.
    EXPECT_EQ(Application::helpPage("::/AClienti.htm"), "mk:@MSITStore:" + folder() + "/Guida/Guida.chm::/AClienti.htm");
    Variant page(Application::helpPage("::/AClienti.htm"));
    app.SetHelp(page);
    EXPECT_EQ(helpFile(), Application::helpPage("::/AClienti.htm"));

    Variant null = Variant::null();
    // A null page is refused by both methods, and the stored page is kept.
    EXPECT_EQ(errorOf([&] { app.SetHelp(null); }), platform::ErrInvalidNull);
    EXPECT_EQ(errorOf([&] { app.ShowHelp(null); }), platform::ErrInvalidNull);
    EXPECT_EQ(helpFile(), Application::helpPage("::/AClienti.htm"));
}

TEST_F(ApplicationSettings, AValueStoredAgainLeavesTheFileAlone)
{
    // every window stores its help page as it loads
    Variant page(Application::helpPage("::/AClienti.htm"));
    app.SetHelp(page);
    const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, "Brenvik", "Telvano").fileName();
    const QDateTime written = QFileInfo(file).lastModified();
    // The pause lets a rewrite of the file show as a later modification time.
    QThread::msleep(20);
    app.SetHelp(page);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);

    // an empty value is a value: it is stored where there was none
    platform::SaveSetting("Telvano", "Generale", "Vuoto", "");
    // An empty string is stored and read back as empty, not as the default.
    EXPECT_EQ(GetSetting("Telvano", "Generale", "Vuoto", "<manca>"), "");
    page = Variant(Application::helpPage("::/AFornitori.htm"));
    // A page that differs from the stored one is still written.
    app.SetHelp(page);
    EXPECT_EQ(helpFile(), Application::helpPage("::/AFornitori.htm"));
}

// Records the F1 presses it gets, with the help page set at that moment.
class F1Field : public QLineEdit {
public:
    QStringList pagesSeen;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Reads the setting at the moment of the press, so the test sees the page ShowHelp stored
        // before sending F1.
        if (e->key() == Qt::Key_F1)
            pagesSeen << helpFile();
        QLineEdit::keyPressEvent(e);
    }
};

TEST_F(ApplicationSettings, ShowHelpPressesF1ThenLeavesTheFixedPage)
{
    // After pressing F1, ShowHelp stores this fixed page.
    const QString fixed = QStringLiteral("ms-its:C:\\WINNT\\Help\\concepts.chm::/where_nw.htm");
    Variant page(Application::helpPage("::/Fatture.htm"));

    // No window: the setting still ends on the fixed page.
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    // With no focus widget no key goes anywhere, yet the fixed page is still stored.
    app.ShowHelp(page);
    EXPECT_EQ(helpFile(), fixed);

    F1Field field;
    field.show();
    QApplication::setActiveWindow(&field);
    field.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &field);
    app.ShowHelp(page);
    // The field gets exactly one F1 and sees the requested page at that moment; afterwards the
    // setting holds the fixed page.
    EXPECT_EQ(field.pagesSeen, QStringList{Application::helpPage("::/Fatture.htm")});
    EXPECT_EQ(helpFile(), fixed);
}

TEST_F(ApplicationSettings, ByNameTheModuleListFillsTheRecordsetPassed)
{
    // Objects are made by class name and their methods called by name with Variant arguments.
    auto obj = platform::createObject("VaroltoData.Application");
    std::vector<Variant> module{Variant("Clienti"), Variant("VaroltoBase"), Variant("Anagrafiche")};
    obj->invoke("AddComponent", module);

    auto rs = platform::createObject("VaroltoData.DbRecordset");
    std::vector<Variant> args{Variant(rs)};
    obj->invoke("GetComponentList", args);
    std::vector<Variant> cell{Variant(qint32(1)), Variant("menu")};
    // Row 1 holds the first module, and the field is found under "menu" in lower case.
    EXPECT_EQ(rs->invoke("GetFieldValue", cell), Variant("Anagrafiche"));

    std::vector<Variant> notASet{Variant(obj)};
    // An Application passed where a recordset is expected is a type mismatch.
    EXPECT_EQ(errorOf([&] { obj->invoke("GetComponentList", notASet); }), platform::ErrTypeMismatch);
    std::vector<Variant> page{Variant("::/x.htm")};
    obj->invoke("SetHelp", page);
    // SetHelp by name stores the text as given, without helpPage around it.
    EXPECT_EQ(helpFile(), "::/x.htm");

    // Windows go by their handle numbers; one that maps to nothing is no object.
    std::vector<Variant> noWindow{Variant(qint32(12345))};
    // A handle mapping to no window is ErrObjectNotSet; a real window of the wrong kind is a type
    // mismatch.
    EXPECT_EQ(errorOf([&] { obj->invoke("ClearText", noWindow); }), platform::ErrObjectNotSet);
    QLineEdit notAList;
    std::vector<Variant> handle{Variant(platform::handleForWindow(&notAList))};
    EXPECT_EQ(errorOf([&] { obj->invoke("FlatListView", handle); }), platform::ErrTypeMismatch);
}

} // namespace
