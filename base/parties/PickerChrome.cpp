#include "base/parties/PickerChrome.h"

#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "platform/settings/Settings.h"

#include <QWidget>

namespace VaroltoBase::PickerChrome {

QString setting(const char* key)
{
    return platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QString::fromLatin1(key));
}

bool tileMode()
{
    bool tile = false;
    platform::tryStep([&] { tile = platform::Variant(setting("Mode")).toBool(); });
    return tile;
}

void enlargeToScreen(QWidget* dialog, QSize designScreen)
{
    const QSize screen = platform::screenPixels();
    dialog->resize(int(platform::roundHalfEven(dialog->width() * (double(screen.width()) / designScreen.width()))),
                   int(platform::roundHalfEven(dialog->height() * (double(screen.height()) / designScreen.height()))));
}

} // namespace VaroltoBase::PickerChrome
