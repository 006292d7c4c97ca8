#include "base/company-print/Chrome.h"

#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "platform/settings/Settings.h"

#include <QWidget>

namespace VaroltoBase {

QString generalSetting(const char* key)
{
    return platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QString::fromLatin1(key),
                                QString());
}

bool tileModeSetting()
{
    bool tile = false;
    platform::tryStep([&] { tile = platform::Variant(generalSetting("Mode")).toBool(); });
    return tile;
}

void fitToScreen(QWidget* dialog, double designWidth, double designHeight)
{
    const QSize screen = platform::screenPixels();
    dialog->resize(int(platform::roundHalfEven(dialog->width() * (screen.width() / designWidth))),
                   int(platform::roundHalfEven(dialog->height() * (screen.height() / designHeight))));
}

} // namespace VaroltoBase
