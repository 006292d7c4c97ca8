#pragma once
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/EditControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"
#include "services/FormStretch.h"

#include <QString>

#include <optional>

namespace VaroltoBase {

struct LabelSheet;

// "Stampa etichette": the geometry of a sheet of barcode labels, a library of
// named geometries (table etichette), the symbology, and the preview or the
// printout of the sheet. Every label carries the barcode that the article
// window's card shows.
class LabelFrm : public platform::Form {
    Q_OBJECT
    Q_PROPERTY(QString RptForm MEMBER RptForm)
    Q_PROPERTY(QString RptID MEMBER RptID)
public:
    LabelFrm();

    // Who opened the dialog and what it passed; kept, not used.
    QString RptForm;
    QString RptID;

    // "Anteprima..." and "Stampa...".
    void preview();
    void print();

    struct SheetField;

protected:
    void onLoad() override;
    void onResize() override;

private:
    void buildWindow();
    void applyRules(const SheetField& f);
    void step(const SheetField& f, double sign);
    void loadGeometry();
    void showNewEntry(bool on);
    void addGeometry();
    void deleteGeometry();
    // The record set and the list of its names, from one reading of the table.
    void reloadLibrary();
    LabelSheet sheet();
    // Why the sheet in hand would not print as it shows ("" when it would),
    // naming the article, its barcode and the reason.
    QString sheetProblem(const LabelSheet& s);
    QWidget* field(const SheetField& f) const;
    QString text(const SheetField& f) const;
    void setText(const SheetField& f, const QString& text);

    VaroltoData::DataAccess da_;
    VaroltoData::DbRecordset rs_;
    VaroltoData::FormStretch stretch_;
    bool TileMode = false;
    // The paper that the chosen geometry's name begins with.
    int paper_ = 0;

    platform::ListBox* List1 = nullptr;
    platform::FFrame* Frame3 = nullptr;
    platform::PictureBox* Picture2 = nullptr;
    platform::FText* Text11 = nullptr;
    platform::FCombo* FCombo1 = nullptr;
    platform::Image* Image2 = nullptr;
};

// Shows the label dialog of the library modally for an opener.
// Only the host's call passes an identifier.
void showLabelDialog(const QString& opener, const std::optional<QString>& id = std::nullopt);

} // namespace VaroltoBase
