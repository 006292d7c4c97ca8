#include "services/Application.h"

#include "platform/forms/Controls.h"
#include "platform/forms/ListView.h"

#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

// The members of Application that work on a window's controls.
namespace VaroltoData {

namespace {

// Sets a member of a control by name; a control without it fails here, the
// controls before it keeping their new state.
void setMember(QWidget* control, const char* name, const QVariant& value)
{
    if (!control->setProperty(name, value))
        platform::raise(platform::ErrNotSupported,
                        QStringLiteral("Proprietà o metodo non supportati dall'oggetto: ") + QString::fromLatin1(name));
}

QWidget* required(QWidget* form)
{
    if (!form)
        platform::raise(platform::ErrObjectNotSet);
    return form;
}

} // namespace

void Application::FlatListView(QTreeWidget* ListView)
{
    if (!ListView)
        platform::raise(platform::ErrObjectNotSet);
    platform::setHeaderButtons(ListView, !platform::headerButtons(ListView));
}

void Application::ClearText(QWidget* Form)
{
    for (QWidget* c : platform::formControls(required(Form))) {
        const QString type = platform::typeName(c);
        if (type == QLatin1String("FText") || type == QLatin1String("TextBox"))
            setMember(c, "Text", QString());
        else if (type == QLatin1String("FCheck") || type == QLatin1String("FOption"))
            setMember(c, "Value", 0);
    }
}

void Application::LockText(QWidget* Form, bool Mode)
{
    for (QWidget* c : platform::formControls(required(Form))) {
        const QString type = platform::typeName(c);
        if (type == QLatin1String("FText") || type == QLatin1String("TextBox"))
            setMember(c, "Locked", Mode);
        else if (type == QLatin1String("ComboBox") || type == QLatin1String("FCheck") || type == QLatin1String("FOption"))
            setMember(c, "enabled", !Mode);
    }
}

} // namespace VaroltoData
