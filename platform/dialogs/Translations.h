#pragma once

namespace platform {

// Makes Qt's own dialogs (file, print, page setup, preview, message box
// buttons) speak Italian: loads Qt's Italian translations, which the set-up
// installs. Returns false when they are not installed (the dialogs then stay
// in English).
bool installItalianTranslations();

} // namespace platform
