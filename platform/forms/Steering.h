#pragma once

class QAbstractItemView;
class QWidget;

namespace platform {

// Up, Down, Page Up and Page Down typed into `box` (a filter over `list`)
// move the list's highlighted row instead, the focus staying in the box.
void steerFrom(QWidget* box, QAbstractItemView* list);

} // namespace platform
