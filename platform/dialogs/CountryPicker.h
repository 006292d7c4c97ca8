#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// The countries by their Italian names, in alphabetical order.
QStringList countryNames();

// Shows the country picker modally and returns the chosen country's name.
// A picker closed without a choice returns "" (the windows then write "").
QString PickCountry(const QString& current = QString());

// Routes the picker to the hook (tests answer with a name or ""); an empty
// hook restores the real dialog.
void setCountryPickerHook(std::function<QString(const QString& current)> hook);

} // namespace platform
