#include "platform/dialogs/FileDialog.h"

#include "platform/components/Component.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {
std::function<QString(const FileDialogRequest&)>& hook()
{
    static std::function<QString(const FileDialogRequest&)> h;
    return h;
}

QString ask(const FileDialogRequest& r)
{
    if (hook())
        return hook()(r);
    const QString qtFilter = qtFileFilter(r.filter);
    QWidget* parent = QApplication::activeWindow();
    if (!r.save)
        return QFileDialog::getOpenFileName(parent, r.title, r.folder, qtFilter);
    QFileDialog dialog(parent, r.title, r.folder, qtFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(r.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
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

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : libraryFolder();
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
