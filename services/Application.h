#pragma once
#include "platform/components/Component.h"

class QTreeWidget;
class QWidget;

namespace VaroltoData {

class DbRecordset;

// Small services without a database: the module list in the settings store,
// the connection-string file and its scrambler, the help page, flat list
// headers, clearing and locking a window's fields.
class Application : public platform::Component {
public:
    Application();

    void AddComponent(QString& Name, QString& DLL, QString& Menu);
    void GetComponentList(DbRecordset& Recordset);
    void CriptPwD(QString& Password);
    void SaveConnStr(platform::Variant& FileName, platform::Variant& ConnString);
    void LoadConnStr(platform::Variant& FileName, platform::Variant& ConnString);
    void ShowHelp(platform::Variant& HelpFile);
    void SetHelp(platform::Variant& HelpFile);
    void FlatListView(QTreeWidget* ListView);
    void ClearText(QWidget* Form);
    void LockText(QWidget* Form, bool Mode);

    // "mk:@MSITStore:" + the libraries' folder + "/Guida/Guida.chm" + topic.
    static QString helpPage(const QString& topic);
    // The connection string used when "ConnStr.INI" is missing or empty: the
    // database telvano.mdb in the libraries' folder, with the password setting.
    static QString defaultConnectionString();
    // The libraries' folder + "/ConnStr.INI".
    static QString connStrFile();
    // The connection string of "ConnStr.INI" as LoadConnStr gives it,
    // unscrambled with CriptPwD.
    static QString connectionString();
};

} // namespace VaroltoData
