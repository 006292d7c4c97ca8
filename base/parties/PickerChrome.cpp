/*
 * Small helpers for the picker dialogs. setting passes the key to hostSetting, tileMode stays
 * false unless tileModeSetting completes, and enlargeToScreen scales a dialog per axis by the
 * screen-to-design ratio.
 */
#include "base/parties/PickerChrome.h"

#include "base/WindowParts.h"
#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QWidget>

namespace VaroltoBase::PickerChrome {

QString setting(const char* key) { return hostSetting(key); }

bool tileMode()
{
    bool tile = false;
    platform::bestEffort([&] { tile = tileModeSetting(); });
    return tile;
}

void enlargeToScreen(QWidget* dialog, QSize designScreen)
{
    const QSize screen = platform::screenPixels();
    // With an 840 x 640 design and a 1680 x 1280 screen, a 400 x 300 dialog becomes 800 x 600.
    // Halves round to even.
    dialog->resize(int(platform::roundHalfEven(dialog->width() * (double(screen.width()) / designScreen.width()))),
                   int(platform::roundHalfEven(dialog->height() * (double(screen.height()) / designScreen.height()))));
}

} // namespace VaroltoBase::PickerChrome
