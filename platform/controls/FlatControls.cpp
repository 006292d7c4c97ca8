/*
 * Builds the flat controls. Each one takes its name and type name, and connects a Qt signal to its
 * onClick through runEvent. FCommand adds its own focus rectangle, and setOptionChecked lets the
 * chosen button of an exclusive group be cleared.
 */
#include "platform/controls/FlatControls.h"

#include "platform/forms/EventGuard.h"

#include "platform/controls/PlainControls.h"
#include "platform/forms/Controls.h"

#include <QLineEdit>
#include <QPainter>
#include <algorithm>

namespace platform {

FText::FText(QWidget* parent, const QString& name, bool multiLine) : TextField(parent, name, multiLine)
{
    setTypeName(this, "FText");
    setFrameShape(QFrame::Box);
    // The box frame belongs to the field, so an inner line edit drops its own frame and no second
    // border is drawn.
    if (auto* line = qobject_cast<QLineEdit*>(editor()))
        line->setFrame(false);
}

FCommand::FCommand(QWidget* parent, const QString& name, const QString& caption) : QPushButton(caption, parent)
{
    nameControl(this, name, "FCommand");
    setFlat(true);
    setAutoFillBackground(true);
    // clicked follows toggled, so a toggle's Value is already the new one here;
    // setChecked from code emits no clicked.
    connect(this, &QAbstractButton::clicked, this, [this] {
        runEvent(onClick);
    });
}

void FCommand::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    if (!hasFocus())
        return;
    QPainter p(this);
    QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The inset is at most 3 and shrinks on small buttons: a 10x10 button gives min(3, 2, 2) = 2.
    const int inset = std::min({3, (width() - 2) / 4, (height() - 2) / 4});
    p.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

void FCommand::setValue(bool pressed)
{
    // On a button that is not a toggle, the value is ignored.
    if (isCheckable())
        setChecked(pressed);
}

FCombo::FCombo(QWidget* parent, const QString& name, bool dropDownList) : ComboBox(parent, name, dropDownList)
{
    setTypeName(this, "FCombo");
}

FFrame::FFrame(QWidget* parent, const QString& name, const QString& caption) : Frame(parent, name, caption)
{
    setTypeName(this, "FFrame");
    setFlat(true);
}

FCheck::FCheck(QWidget* parent, const QString& name, const QString& caption) : QCheckBox(caption, parent)
{
    nameControl(this, name, "FCheck");
    // toggled also fires for changes made from code, which is why setValue runs onClick here.
    connect(this, &QAbstractButton::toggled, this, [this](bool) {
        runEvent(onClick);
    });
}

FOption::FOption(QWidget* parent, const QString& name, const QString& caption) : QRadioButton(caption, parent)
{
    nameControl(this, name, "FOption");
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // The button turned off by exclusivity also emits toggled(false); only the one turning on
        // runs onClick.
        if (on)
            runEvent(onClick);
    });
}

void FOption::setValue(int v) { setOptionChecked(this, v != 0); }

void setOptionChecked(QRadioButton* option, bool checked)
{
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so exclusivity is
    // switched off around the change.
    if (checked || !option->isChecked() || !option->autoExclusive()) {
        option->setChecked(checked);
        return;
    }
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

} // namespace platform
