#pragma once

class QWidget;

namespace platform {

// Puts the Tab chain of the controls below `form` in the order they are read:
// top to bottom, a column (of fields, or of frames) finished before the one
// to its right, and left to right along a row; a container (frame, picture
// box, tab page) takes its place as one block, its own controls ordered the
// same way inside it. The windows are built in code, so creation order says
// nothing of where a control stands.
void orderTabChain(QWidget* form);

// Puts `control` right after `after` in its window's Tab round, wherever it
// stands: for a control that a reader takes up after the others beside it
// (the notes of a card set in one of its columns, a check box standing
// beside a field that the next field goes on from).
void followInTab(QWidget* control, QWidget* after);

// Tops of two controls in one container this close (pixels) are one row, and
// two controls that overlap by no more than this stand apart.
constexpr int TabRowSlack = 6;

} // namespace platform
