#include "platform/forms/Controls.h"

#include <QHash>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {
// The type of every named control by its address: windows ask it of every
// control on each lock and resize, and a property lookup by name walks the
// whole class chain first.
QHash<const QObject*, QString>& typeNames()
{
    static QHash<const QObject*, QString> names;
    return names;
}
} // namespace

QString typeName(const QWidget* control)
{
    if (!control)
        return QString();
    const auto& names = typeNames();
    // a widget without a type (the parts inside a control) is no control
    const auto it = names.constFind(control);
    return it != names.constEnd() ? *it : QString();
}

void setTypeName(QWidget* control, const char* name)
{
    const QString type = QString::fromLatin1(name);
    control->setProperty("typeName", type);
    auto& names = typeNames();
    if (!names.contains(control))
        QObject::connect(control, &QObject::destroyed, [](QObject* gone) { typeNames().remove(gone); });
    names.insert(control, type);
}

void nameControl(QWidget* control, const QString& name, const char* type)
{
    if (!name.isEmpty())
        control->setObjectName(name);
    setTypeName(control, type);
}

void keepTextReadable(QWidget* control)
{
    QPalette p = control->palette();
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    control->setPalette(p);
}

QList<QWidget*> formControls(QWidget* form)
{
    QList<QWidget*> out;
    if (!form)
        return out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!typeName(w).isEmpty())
            out.push_back(w);
    }
    return out;
}

} // namespace platform
