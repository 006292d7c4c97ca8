#pragma once
#include "base/company-print/LayoutDialog.h"

namespace platform {
class Report;
}

namespace VaroltoBase {

// The letterhead template: the company's logo and data on one page, bound to
// Command4 of the report data environment (the table Tmp). Built afresh from
// its design by every printout.
platform::Report& DataReport6();

// "Stampa carta intestata": the letterhead layouts of table stampa; "&OK"
// places the company's logo and data as the chosen layout says and shows
// the letterhead in the report preview.
class FCartaIntestata : public LayoutDialog {
    Q_OBJECT
public:
    FCartaIntestata();

    void printLetterhead();

protected:
    void onLoad() override;
};

} // namespace VaroltoBase
