#include "platform/dialogs/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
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
    return QFileDialog::getSaveFileName(parent, r.title, r.folder, qtFilter, nullptr,
                                        r.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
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

QString GetSaveFileName(const QString& title, const QString& filter, const QString& folder, bool confirmOverwrite)
{
    return ask({true, title, filter, folder, confirmOverwrite});
}

} // namespace platform
