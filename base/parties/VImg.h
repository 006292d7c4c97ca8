#pragma once
#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"

namespace VaroltoBase {

// Shows one picture file at its natural size, modally; no commands, closed
// with the window's close box.
class VImg : public platform::Form {
    Q_OBJECT
public:
    VImg();
    platform::PictureBox* Picture1;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// What the registry windows' "Immagine:" button does: loads the file into the
// viewer and shows it, or says "Immagine non valida." when it cannot. An
// empty path opens the viewer empty.
void showImageViewer(const QString& path);

} // namespace VaroltoBase
