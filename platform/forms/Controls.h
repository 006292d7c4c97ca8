#pragma once
#include <QList>
#include <QString>

class QWidget;

namespace platform {

// Design units: 15 twips to a pixel.
constexpr int TwipsPerPixel = 15;
inline int twipsToPixels(double twips) { return int(twips / TwipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }
inline double pixelsToTwips(int px) { return double(px) * TwipsPerPixel; }

// The old forms runtime's type name of a control ("FText", "TextBox", "FCheck",
// "FOption", "FCombo", "ComboBox", "FCommand", "FFrame", "ListBox", "Image",
// "ListView", "TabStrip", "Label" ...), kept in the Qt property "typeName".
QString typeName(const QWidget* control);
void setTypeName(QWidget* control, const char* name);
// Names a new control (objectName, when given) and sets its type name.
void nameControl(QWidget* control, const QString& name, const char* type);

// A field or list that is disabled keeps its text in the text colour, so
// that a locked card stays readable (not grey on grey).
void keepTextReadable(QWidget* control);

// Every control of a window in one stable design order (creation order, those
// inside frames and tab pages included): the widgets below `form` that carry a
// type name. Shared by the layout scaler and the field clearing and locking.
QList<QWidget*> formControls(QWidget* form);

// Members of a control reached by name, as the layout scaler and shading do.
// Flat controls expose the Qt properties "light" (int) and "ToolBar" (bool) and
// the invokable PaintTransparent(); picture controls the property "Stretch".

} // namespace platform
