#pragma once
// Moved to tests/support.
#include "support/WidgetDriver.h"
