#include "base/company-print/Chrome.h"

#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "platform/settings/Settings.h"

#include <QFont>
#include <QFontInfo>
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

void setDesignFont(QWidget* window, double points)
{
    QFont f = window->font();
    // Arial's widths are those of the designed font; fonts of other widths
    // would cut the captions.
    f.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial")});
    if (!QFontInfo(f).exactMatch())
        f.setFamilies({QStringLiteral("Arial")});
    window->setFont(f);
    platform::setFontSize(window, points);
}

void fitToScreen(QWidget* dialog, double designWidth, double designHeight)
{
    const QSize screen = platform::screenPixels();
    dialog->resize(int(platform::roundHalfEven(dialog->width() * (screen.width() / designWidth))),
                   int(platform::roundHalfEven(dialog->height() * (screen.height() / designHeight))));
}

} // namespace VaroltoBase
