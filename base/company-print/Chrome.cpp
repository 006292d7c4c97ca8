#include "base/company-print/Chrome.h"

#include "platform/forms/Display.h"

#include <QFont>
#include <QFontInfo>
#include <QWidget>

namespace VaroltoBase {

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

} // namespace VaroltoBase
