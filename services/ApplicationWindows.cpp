#include "services/Application.h"

// The members of Application that work on a window's controls.
namespace VaroltoData {

void Application::FlatListView(QTreeWidget*) { platform::raise(platform::ErrNotSupported); }
void Application::ClearText(QWidget*) { platform::raise(platform::ErrNotSupported); }
void Application::LockText(QWidget*, bool) { platform::raise(platform::ErrNotSupported); }

} // namespace VaroltoData
