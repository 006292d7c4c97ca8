#include "platform/forms/Controls.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace platform {

QString typeName(const QWidget* control)
{
    return control ? control->property("typeName").toString() : QString();
}

void setTypeName(QWidget* control, const char* name)
{
    control->setProperty("typeName", QString::fromLatin1(name));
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
