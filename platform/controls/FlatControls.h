#pragma once
#include "platform/controls/PlainControls.h"
#include "platform/controls/Shading.h"
#include "platform/controls/TextField.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

// The flat-styled controls every window uses. Each one carries the shading
// value `light`, the tool-bar flag `ToolBar` and PaintTransparent(), reached by
// name by the layout scaler; constructors take the control's name.

namespace platform {

// Shading value and tool-bar flag of a flat control.
class FlatLook {
public:
    int light() const { return light_; }
    void setLight(int v) { light_ = v; }
    bool ToolBar() const { return toolBar_; }
    void setToolBar(bool v) { toolBar_ = v; }

private:
    int light_ = 0;
    bool toolBar_ = false;
};

// Flat text field ("FText"): the events and members of TextField.
class FText : public TextField, public FlatLook {
    Q_OBJECT
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool ToolBar READ ToolBar WRITE setToolBar)
public:
    explicit FText(QWidget* parent = nullptr, const QString& name = QString(), bool multiLine = false);
    Q_INVOKABLE void PaintTransparent() { paintShading(this, light()); }
};

// Flat button ("FCommand"). As a toggle (setToggle) a click changes Value
// before onClick runs; setting Value from code runs no click.
class FCommand : public QPushButton, public FlatLook {
    Q_OBJECT
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool ToolBar READ ToolBar WRITE setToolBar)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
public:
    explicit FCommand(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    Q_INVOKABLE void PaintTransparent() { paintShading(this, light()); }

    void setToggle(bool toggle) { setCheckable(toggle); }
    bool Value() const { return isChecked(); }
    void setValue(bool pressed);

    std::function<void()> onClick;

protected:
    // A flat button draws no frame of its own: the one with the keyboard
    // focus shows it by a dotted rectangle inside its edge.
    void paintEvent(QPaintEvent* e) override;
};

// Flat drop-down ("FCombo"): the members and events of ComboBox.
class FCombo : public ComboBox, public FlatLook {
    Q_OBJECT
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool ToolBar READ ToolBar WRITE setToolBar)
public:
    explicit FCombo(QWidget* parent = nullptr, const QString& name = QString(), bool dropDownList = false);
    Q_INVOKABLE void PaintTransparent() { paintShading(this, light()); }
};

// Flat frame ("FFrame"): a captioned container.
class FFrame : public Frame, public FlatLook {
    Q_OBJECT
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool ToolBar READ ToolBar WRITE setToolBar)
public:
    explicit FFrame(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    Q_INVOKABLE void PaintTransparent() { paintShading(this, light()); }
};

// Flat check box ("FCheck"), Value 0 or 1. onClick runs whenever Value
// changes, by a click or from code, as the old check boxes did.
class FCheck : public QCheckBox, public FlatLook {
    Q_OBJECT
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool ToolBar READ ToolBar WRITE setToolBar)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    explicit FCheck(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    Q_INVOKABLE void PaintTransparent() { paintShading(this, light()); }

    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int v) { setChecked(v != 0); }

    std::function<void()> onClick;
};

// Flat option button ("FOption"), Value 0 or 1; one of a container's options
// is chosen at a time, yet Value 0 may clear the chosen one (ClearText).
// onClick runs when it becomes the chosen one.
class FOption : public QRadioButton, public FlatLook {
    Q_OBJECT
    Q_PROPERTY(int light READ light WRITE setLight)
    Q_PROPERTY(bool ToolBar READ ToolBar WRITE setToolBar)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    explicit FOption(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    Q_INVOKABLE void PaintTransparent() { paintShading(this, light()); }

    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int v);

    std::function<void()> onClick;
};

// Sets the option's checked state; unchecking works also for the chosen
// button of an exclusive group, which Qt alone refuses.
void setOptionChecked(QRadioButton* option, bool checked);

} // namespace platform
