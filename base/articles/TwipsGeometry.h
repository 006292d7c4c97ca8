#pragma once

class QWidget;

namespace VaroltoBase {

// Left, top, width and height of a control in twips, single precision, as
// the old runtime kept them: a control placed at a fractional twip shows at
// the nearest pixel and reads back the value it was given. When something
// else moves it in pixels (the layout scaler), it reads its pixels again.
namespace twips {

float left(const QWidget* control);
float top(const QWidget* control);
float width(const QWidget* control);
float height(const QWidget* control);

// A value that cannot be a position raises 6 (overflow); a negative size
// raises 380 (invalid property value) and leaves the control as it was.
void setLeft(QWidget* control, double value);
void setTop(QWidget* control, double value);
void setWidth(QWidget* control, double value);
void setHeight(QWidget* control, double value);
void place(QWidget* control, double left, double top, double width, double height);

} // namespace twips

} // namespace VaroltoBase
