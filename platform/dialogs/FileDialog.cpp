#include "platform/dialogs/FileDialog.h"

#include "platform/components/Component.h"
#include "platform/dialogs/Translations.h"
#include "platform/settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>

namespace platform {

namespace {
std::function<QString(const FileDialogRequest&)>& hook()
{
    static std::function<QString(const FileDialogRequest&)> h;
    return h;
}

const QLocale& italian()
{
    static const QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}

// Qt's file model writes sizes and dates in the system's locale ("22 Sep
// 2026") and calls a folder "Folder" whatever translations are loaded; the
// dialog shows those columns in Italian.
class ItalianColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            if (!files->isDir(source))
                return italian().formattedDataSize(files->size(source));
            break;
        case 2:
            if (files->isDir(source) && !files->fileInfo(source).isSymLink())
                return QStringLiteral("Cartella");
            break;
        case 3:
            return italian().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The folder the user chose a file in last, kept with the user's settings.
const QString kApp = QStringLiteral("Telvano");
const QString kSection = QStringLiteral("File");
const QString kLastFolder = QStringLiteral("UltimaCartella");

// Where a dialog starts: the folder the user chose last, else the folder
// given, else the data folder; a file name given is proposed there.
QString startOf(const QString& given)
{
    QString folder = given;
    QString name;
    if (!given.isEmpty() && !QFileInfo(given).isDir()) {
        folder = QFileInfo(given).path();
        name = QFileInfo(given).fileName();
    }
    const QString last = GetSetting(kApp, kSection, kLastFolder);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        folder = last;
    else if (given.isEmpty() || !QFileInfo(folder).isDir())
        folder = libraryFolder();
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

QString show(const FileDialogRequest& r)
{
    // Qt's own dialog, not the desktop's, so that it speaks the Italian
    // translations whatever the system's language.
    installItalianTranslations();
    QFileDialog dialog(QApplication::activeWindow(), r.title, r.folder, qtFileFilter(r.filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(italian());
    dialog.setProxyModel(new ItalianColumns(&dialog));
    if (r.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(r.defaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString ask(FileDialogRequest r)
{
    r.folder = startOf(r.folder);
    const QString chosen = hook() ? hook()(r) : show(r);
    if (!chosen.isEmpty())
        SaveSetting(kApp, kSection, kLastFolder, QFileInfo(chosen).absolutePath());
    return chosen;
}
} // namespace

void setFileDialogHook(std::function<QString(const FileDialogRequest&)> h) { hook() = std::move(h); }

QString qtFileFilter(const QString& oldFilter)
{
    const QStringList parts = oldFilter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        QString description = parts.at(i).trimmed();
        // A description that already lists its patterns keeps them once.
        const int bracket = description.indexOf(QLatin1Char('('));
        if (bracket > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(bracket).trimmed();
        out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString GetOpenFileName(const QString& title, const QString& filter, const QString& folder)
{
    return ask({false, title, filter, folder});
}

QString GetSaveFileName(const QString& title, const QString& filter, const QString& folder, bool confirmOverwrite,
                        const QString& defaultSuffix)
{
    const QString file = ask({true, title, filter, folder, confirmOverwrite, defaultSuffix});
    // the dialog adds it itself; a name that comes another way gets it here
    if (file.isEmpty() || defaultSuffix.isEmpty() || !QFileInfo(file).suffix().isEmpty())
        return file;
    return file + QLatin1Char('.') + defaultSuffix;
}

} // namespace platform
