/*
 * Shifts a colour lighter or darker channel by channel, and repaints a control in its parent's
 * window colour shifted that way.
 */
#include "platform/controls/Shading.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace platform {

QColor shade(const QColor& colour, int light)
{
    // Each channel saturates: with light 40, a red of 230 becomes 255, not 270; alpha is kept.
    auto ch = [light](int v) { return std::clamp(v + light, 0, 255); };
    return QColor(ch(colour.red()), ch(colour.green()), ch(colour.blue()), colour.alpha());
}

void paintShading(QWidget* control, int light)
{
    if (!control)
        return;
    const QWidget* behind = control->parentWidget();
    // Without a parent, the control's own window colour is the base.
    const QColor base = (behind ? behind->palette() : control->palette()).color(QPalette::Window);
    const QColor c = shade(base, light);
    QPalette p = control->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    control->setPalette(p);
    control->setAutoFillBackground(true);
    control->update();
}

} // namespace platform
