#include "base/parties/VImg.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"


namespace VaroltoBase {

VImg::VImg() : platform::Form(nullptr, QStringLiteral("VImg"))
{
    setDialog(true);
    setWindowTitle(QStringLiteral("Visualizzatore immagini"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setDesignSize(4680, 3195);
    Picture1 = new platform::PictureBox(this, QStringLiteral("Picture1"));
    platform::moveTwips(Picture1, 0, 0, 4575, 3135);
    Picture1->setAutoSize(true);
}

void VImg::paintEvent(QPaintEvent* e)
{
    // The inside takes exactly the picture's size; the top-left corner stays.
    if (size() != Picture1->size())
        setFixedSize(Picture1->size());
    platform::Form::paintEvent(e);
}

void showImageViewer(const QString& path)
{
    platform::ModalWindow<VImg> viewer(new VImg);
    try {
        viewer->Picture1->loadPicture(path);
    } catch (const std::exception&) {
        platform::MsgBox(QStringLiteral("Immagine non valida."), platform::vbOKOnly | platform::vbCritical,
                         QStringLiteral("Brenvik 2"));
        return;
    }
    // Centred on the screen at its design size, so that a larger picture
    // extends it to the right and downwards.
    const QSize screen = platform::screenPixels();
    viewer->move((screen.width() - viewer->width()) / 2, (screen.height() - viewer->height()) / 2);
    viewer->setFixedSize(viewer->Picture1->size());
    viewer.show();
}

} // namespace VaroltoBase
