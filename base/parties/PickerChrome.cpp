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

void enlargeToScreen(QWidget* dialog)
{
    const QSize screen = platform::screenPixels();
    dialog->resize(int(platform::roundHalfEven(dialog->width() * (screen.width() / 840.0))),
                   int(platform::roundHalfEven(dialog->height() * (screen.height() / 640.0))));
}

} // namespace VaroltoBase::PickerChrome
