#pragma once
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"
#include "services/DataAccess.h"
#include "services/FormStretch.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace VaroltoBase {

// Where a logo of a natural size goes in a box: its proportions kept, touching
// two opposite sides of the box and centred along the other axis; a tie goes
// to the box's width. In the box's units; an empty size places nothing.
QRectF FitLogo(const QSizeF& box, const QSizeF& picture);

// "Azienda": the single row of table Azienda, its twenty fields and the logo.
class Form1 : public platform::Form {
    Q_OBJECT
public:
    Form1();

    // "OK": every field into the row, then the window closes; without a row,
    // or with the update refused, nothing is saved and the window stays as typed.
    void save();
    // "...": a logo picture file chosen from a file dialog.
    void browseLogo();

protected:
    void onLoad() override;
    void onResize() override;

private:
    void buildWindow();
    // Loads the file that LogoAziendale names into the logo box; a file that
    // cannot be loaded keeps the picture that the box had and raises.
    void loadLogo();
    // Places the logo's picture inside the box.
    void placeLogo();
    // Both, failures ignored.
    void fitLogo();

    VaroltoData::DataAccess da_;
    VaroltoData::FormStretch stretch_;
    bool TileMode = false;

    platform::PictureBox* Picture1 = nullptr;
    platform::FText* LogoAziendale = nullptr;
    platform::PictureBox* LogoPic = nullptr;
    platform::Image* LogoImg = nullptr;
    platform::Image* Image1 = nullptr; // background
    platform::Image* Image2 = nullptr; // tool bar
};

} // namespace VaroltoBase
