#include "services/Application.h"
#include "platform/jet/Jet.h"

#include "platform/runtime/CodePage.h"
#include "platform/settings/Settings.h"
#include "services/DbRecordset.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTreeWidget>
#include <QWidget>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using platform::Variant;
using platform::ansiChar;
using platform::ansiCode;
using platform::fromAnsi;
using platform::toAnsi;

namespace VaroltoData {

namespace {

platform::ClassRegistration registration(QStringLiteral("VaroltoData.Application"),
                                         [] { return std::make_shared<Application>(); });

const QString kApp = QStringLiteral("Telvano");
const QString kModules = QStringLiteral("Moduli");
const QString kGeneral = QStringLiteral("Generale");

// The key lives in the settings so that an install can change it; every
// program that shares a "ConnStr.INI" must use the same one.
// An empty setting would scramble nothing, so it falls back to the old key.
const QString kOldKey = QStringLiteral("Rb7");
const QString kDatabase = QStringLiteral("Database");
QString scramblerKey(const QString& setting) { return setting.isEmpty() ? kOldKey : setting; }
QString scramblerKey() { return scramblerKey(platform::GetSetting(kApp, kDatabase, QStringLiteral("Chiave"), kOldKey)); }

// The database password of the default connection string, kept in the settings.
const QString kPasswordKey = QStringLiteral("Password");
const QString kOldPassword = QStringLiteral("wqz");

void scramble(QString& Password, const QString& key)
{
    if (Password.size() > 32767)
        platform::raise(platform::ErrOverflow);
    // A character outside the code page passes unchanged, so a folder name
    // with such a letter survives scrambling and unscrambling in memory; only
    // the file, which holds 8-bit codes, turns it into "?".
    for (qsizetype i = 0; i < Password.size(); ++i) {
        uchar code;
        if (ansiCode(Password[i], &code))
            Password[i] = ansiChar(code ^ ansiCode(key[i % key.size()]));
    }
}

QString defaultConnectionStringWith(const QString& password)
{
    // a password holding ";" is quoted, so that it reads back whole
    return platform::jet::connectionStringFor(platform::libraryFolder() + QStringLiteral("/telvano.mdb"), password);
}

// The record kept in a connection-string file, "" when it holds none; a
// missing file is created, empty, and then stands for the default.
QString storedConnStr(const QString& fileName);

// Type codes of the serialized value record.
constexpr quint16 kRecordEmpty = 0;
constexpr quint16 kRecordNull = 1;
constexpr quint16 kRecordText = 8;

void putWord(QByteArray& b, quint16 w)
{
    b.append(char(w & 0xFF));
    b.append(char(w >> 8));
}

quint16 wordAt(const QByteArray& b, qsizetype at) { return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8)); }

QByteArray valueRecord(const Variant& v)
{
    QByteArray b;
    if (v.isEmpty()) {
        putWord(b, kRecordEmpty);
        return b;
    }
    if (v.isNull()) {
        putWord(b, kRecordNull);
        return b;
    }
    const QByteArray text = toAnsi(v.toString());
    if (text.size() > 0xFFFF)
        platform::raise(platform::ErrFileIO, QStringLiteral("La stringa di connessione è troppo lunga."));
    putWord(b, kRecordText);
    putWord(b, quint16(text.size()));
    return b + text;
}

// The value of a record; an empty file holds the empty value.
Variant readRecord(const QByteArray& b)
{
    if (b.isEmpty())
        return Variant();
    const auto pastEnd = [] { platform::raise(62, QStringLiteral("Input oltre la fine del file")); };
    if (b.size() < 2)
        pastEnd();
    switch (wordAt(b, 0)) {
    case kRecordEmpty: return Variant();
    case kRecordNull: return Variant::null();
    case kRecordText: {
        if (b.size() < 4)
            pastEnd();
        const quint16 n = wordAt(b, 2);
        if (b.size() < 4 + qsizetype(n))
            pastEnd();
        return Variant(fromAnsi(b.mid(4, n)));
    }
    default:
        platform::raise(platform::ErrTypeMismatch, QStringLiteral("Il file non contiene una stringa di connessione."));
    }
}

// The new file is written beside the old one and renamed over it, so the old
// one stays whole until the new one is complete. It takes the mode the user's
// umask gives, as every other file of the folder: every station that opens
// the database reads it.
void replaceFile(const QString& fileName, const QByteArray& contents)
{
    const auto fail = [&] {
        platform::raise(platform::ErrFileIO, QStringLiteral("Impossibile scrivere il file %1.").arg(fileName));
    };
    if (fileName.isEmpty())
        fail();
    const QFileInfo target(fileName);
    QFile tmp;
    for (int attempt = 0; attempt < 16 && !tmp.isOpen(); ++attempt) {
        tmp.setFileName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
                        + QString::number(QRandomGenerator::global()->generate(), 36));
        if (!tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly) && tmp.exists())
            continue; // another program's name: another one
        if (!tmp.isOpen())
            fail();
    }
    if (!tmp.isOpen())
        fail();
    const auto drop = [&] {
        tmp.remove();
        fail();
    };
    if (tmp.write(contents) != contents.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0)
        drop();
    tmp.close();
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        drop();
}

// Why a file cannot be read, in words of the shop.
QString causeOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("l'utente non ha il permesso di leggerlo");
    case EISDIR: return QStringLiteral("è una cartella, non un file");
    case EIO: return QStringLiteral("errore di lettura del disco");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("il file o la sua cartella non esistono");
    case ELOOP: return QStringLiteral("il collegamento rimanda a se stesso");
    default: return QStringLiteral("errore di sistema %1").arg(error);
    }
}

QWidget* windowArg(const Variant& v)
{
    QWidget* w = platform::windowFromHandle(v.toInt32());
    if (!w)
        platform::raise(platform::ErrObjectNotSet);
    return w;
}

QString moduleKey(double n, const char* word) { return platform::numberToText(n) + QLatin1String(word); }

} // namespace

Application::Application()
{
    addMethod(QStringLiteral("AddComponent"), [this](std::vector<Variant>& a) {
        QString name = arg(a, 0).toString(), dll = arg(a, 1).toString(), menu = arg(a, 2).toString();
        AddComponent(name, dll, menu);
        return Variant();
    });
    addMethod(QStringLiteral("GetComponentList"), [this](std::vector<Variant>& a) {
        const auto obj = arg(a, 0).toObject();
        if (!obj)
            platform::raise(platform::ErrObjectNotSet);
        const auto recordset = std::dynamic_pointer_cast<DbRecordset>(obj);
        if (!recordset)
            platform::raise(platform::ErrTypeMismatch);
        GetComponentList(*recordset);
        return Variant();
    });
    addMethod(QStringLiteral("CriptPwD"), [this](std::vector<Variant>& a) {
        Variant& password = arg(a, 0);
        QString text = password.toString();
        CriptPwD(text);
        password = Variant(text);
        return Variant();
    });
    addMethod(QStringLiteral("SaveConnStr"), [this](std::vector<Variant>& a) {
        SaveConnStr(arg(a, 0), arg(a, 1));
        return Variant();
    });
    addMethod(QStringLiteral("LoadConnStr"), [this](std::vector<Variant>& a) {
        LoadConnStr(arg(a, 0), arg(a, 1));
        return Variant();
    });
    addMethod(QStringLiteral("ShowHelp"), [this](std::vector<Variant>& a) {
        ShowHelp(arg(a, 0));
        return Variant();
    });
    addMethod(QStringLiteral("SetHelp"), [this](std::vector<Variant>& a) {
        SetHelp(arg(a, 0));
        return Variant();
    });
    // Windows arrive by name as their handle numbers.
    addMethod(QStringLiteral("FlatListView"), [this](std::vector<Variant>& a) {
        auto* listView = qobject_cast<QTreeWidget*>(windowArg(arg(a, 0)));
        if (!listView)
            platform::raise(platform::ErrTypeMismatch);
        FlatListView(listView);
        return Variant();
    });
    addMethod(QStringLiteral("ClearText"), [this](std::vector<Variant>& a) {
        ClearText(windowArg(arg(a, 0)));
        return Variant();
    });
    addMethod(QStringLiteral("LockText"), [this](std::vector<Variant>& a) {
        QWidget* form = windowArg(arg(a, 0));
        LockText(form, arg(a, 1).toBool());
        return Variant();
    });
}

void Application::AddComponent(QString& Name, QString& DLL, QString& Menu)
{
    const double n = Variant(platform::GetSetting(kApp, kModules, QStringLiteral("Count"), QStringLiteral("0"))).toDouble() + 1;
    platform::SaveSetting(kApp, kModules, QStringLiteral("Count"), platform::numberToText(n));
    platform::SaveSetting(kApp, kModules, moduleKey(n, "Name"), Name);
    platform::SaveSetting(kApp, kModules, moduleKey(n, "DLL"), DLL);
    platform::SaveSetting(kApp, kModules, moduleKey(n, "Menu"), Menu);
}

// Record n holds module n; record 0 stands only so that the numbers match,
// and reads "NULL" throughout.
void Application::GetComponentList(DbRecordset& Recordset)
{
    Recordset.AddFieldName(QStringLiteral("Name"));
    Recordset.AddFieldName(QStringLiteral("DLL"));
    Recordset.AddFieldName(QStringLiteral("Menu"));
    const double count = Variant(platform::GetSetting(kApp, kModules, QStringLiteral("Count"), QStringLiteral("0"))).toDouble();
    const QString none = QStringLiteral("NULL");
    for (qint32 i = 0; i <= count; ++i) {
        const QString name = platform::GetSetting(kApp, kModules, moduleKey(i, "Name"), none);
        const QString dll = platform::GetSetting(kApp, kModules, moduleKey(i, "DLL"), none);
        const QString menu = platform::GetSetting(kApp, kModules, moduleKey(i, "Menu"), none);
        Recordset.AddNewRecord();
        Recordset.SetFieldValue(i, QStringLiteral("Name"), name);
        Recordset.SetFieldValue(i, QStringLiteral("DLL"), dll);
        Recordset.SetFieldValue(i, QStringLiteral("Menu"), menu);
    }
}

// Each character is combined by exclusive or with a key character taken in
// turn; the same call unscrambles.
void Application::CriptPwD(QString& Password) { scramble(Password, scramblerKey()); }

void Application::SaveConnStr(Variant& FileName, Variant& ConnString)
{
    const QString fileName = FileName.toString();
    replaceFile(fileName, valueRecord(ConnString));
}

namespace {
QString storedConnStr(const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // A missing file is created, empty; it then stands for the default,
        // as it does where it cannot be made (a folder that cannot be written).
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) // another station made it just now
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        else if (fd < 0)
            return QString();
    }
    QByteArray contents;
    int error = fd < 0 ? errno : 0;
    while (fd >= 0 && !error) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            contents.append(buffer, n);
        else if (n < 0 && errno != EINTR)
            error = errno;
        else if (n == 0)
            break;
    }
    if (fd >= 0)
        ::close(fd);
    if (error)
        platform::raise(platform::ErrFileIO, QStringLiteral("Impossibile aprire il file %1: %2.").arg(fileName, causeOf(error)));

    const Variant value = readRecord(contents);
    return value.isString() ? value.toString() : QString();
}
} // namespace

void Application::LoadConnStr(Variant& FileName, Variant& ConnString)
{
    QString text = storedConnStr(FileName.toString());
    if (text.isEmpty()) {
        text = defaultConnectionString();
        CriptPwD(text);
    }
    ConnString = Variant(text);
}

QString Application::connectionString()
{
    // LoadConnStr and CriptPwD with one read of the database settings
    const QStringList settings = platform::GetSettings(kApp, kDatabase, {kPasswordKey, QStringLiteral("Chiave")},
                                                       {kOldPassword, kOldKey});
    QString text = storedConnStr(connStrFile());
    // the default is built in the clear: scrambled and unscrambled it stays as it is
    if (text.isEmpty())
        return defaultConnectionStringWith(settings[0]);
    scramble(text, scramblerKey(settings[1]));
    return text;
}

// Telvano opens the page named in "HelpFile" when it sees F1.
void Application::ShowHelp(Variant& HelpFile)
{
    platform::SaveSetting(kApp, kGeneral, QStringLiteral("HelpFile"), HelpFile.toString());
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        if (target) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &release);
        }
    }
    platform::SaveSetting(kApp, kGeneral, QStringLiteral("HelpFile"),
                          QStringLiteral("ms-its:C:\\WINNT\\Help\\concepts.chm::/where_nw.htm"));
}

void Application::SetHelp(Variant& HelpFile)
{
    platform::SaveSetting(kApp, kGeneral, QStringLiteral("HelpFile"), HelpFile.toString());
}

QString Application::helpPage(const QString& topic)
{
    return QStringLiteral("mk:@MSITStore:") + platform::libraryFolder() + QStringLiteral("/Guida/Guida.chm") + topic;
}

QString Application::defaultConnectionString()
{
    return defaultConnectionStringWith(platform::GetSetting(kApp, kDatabase, kPasswordKey, kOldPassword));
}

QString Application::connStrFile() { return platform::libraryFolder() + QStringLiteral("/ConnStr.INI"); }

} // namespace VaroltoData
