#pragma once
#include "platform/controls/FlatControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"
#include "services/FormStretch.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace VaroltoBase {

class PickerList;

// What one party picker dialog names for itself.
struct PartyDialogSetup {
    QString name;    // "SFornitori"
    QString caption; // "Seleziona fornitori"
    double designWidth = 8220, designHeight = 5730;
    // The list: these columns of the table, in this order (the table's own when empty).
    QString table;
    QString columns;
    QStringList order;
    // Each column's width is the list's width divided by its share.
    std::vector<double> columnShares;
    QString chooseButton = QStringLiteral("BtnSeleziona"); // "Seleziona"
    QString cancelButton = QStringLiteral("BtnAnnulla");   // "Annulla"
    // The customer dialog: a frame of filter boxes above the list, no
    // details, a double-click that only selects.
    bool filter = false;
    // The staff dialog's filter: one box under the other, each as wide as
    // its text may be.
    bool filterInRows = false;
    // The detail frame shows the company name.
    bool companyName = true;
    // Members from the row; else the member dialog's six.
    bool writesAddress = true;
    // How many of them, in the order code, company name, surname, first
    // name, then tax codes, address and contacts (the staff dialog: four).
    int writtenMembers = 16;
    // An empty table disables "Seleziona".
    bool emptyDisablesChoice = true;
    // The dialog's own background colour, where it has one.
    std::optional<platform::SystemColour> background;
};

// The modal dialog of a party picker: a table listed as the user scrolls
// through it, the record of the highlighted row read by its ID when shown
// or chosen, and a choice that copies that record into PickerSlots.
class PartyDialog : public platform::Form {
    Q_OBJECT
public:
    explicit PartyDialog(PartyDialogSetup setup);

    // The list statement last run (the customer filter's included).
    QString listStatement() const { return listStatement_; }

    // "Applica filtro" of the customer dialog.
    void applyFilter();
    // "Seleziona": writes the selected row's members and closes.
    void choose();
    // Whether the dialog closed on a choice that wrote the record.
    bool chosen() const { return chosen_; }
    // The list over the whole result, its rows read as they come into view.
    PickerList* rows() const { return listRows_; }

protected:
    void onLoad() override;
    void onResize() override;

private:
    void buildFilter();
    void buildDetails();
    platform::FText* box(QWidget* parent, const QString& name, const QString& labelName, const QString& label,
                         int left, int top, int width, int maxLength, int labelLeft);
    void fill(const QString& condition, const QStringList& order);
    QStringList filterOrder() const;
    // Reads the record of the highlighted row into rs_; false when no row is
    // highlighted or its record is gone (deleted by another user meanwhile).
    bool readSelected();
    void showSelectedRow();
    void sizeColumns();
    QString text(const QString& name) const;

    PartyDialogSetup setup_;
    VaroltoData::DataAccess da_;
    // The records of the rows, beside the list's statements in da_.
    VaroltoData::DataAccess rowsDa_;
    // The record last read from it.
    VaroltoData::DbRecordset rs_;
    PickerList* listRows_ = nullptr;
    VaroltoData::FormStretch stretch_;
    platform::ListView* ListView1 = nullptr;
    platform::FCommand* choose_ = nullptr;
    QPixmap background_;
    bool TileMode = false;
    QString listStatement_;
    bool chosen_ = false;
};

// Customers: a filter above the list.
class SelClienti : public PartyDialog {
    Q_OBJECT
public:
    SelClienti();
};

// Suppliers: details of the selected row below the list.
class SFornitori : public PartyDialog {
    Q_OBJECT
public:
    SFornitori();
};

// Staff: the customer dialog's design over Collaboratori, choosing code
// and names only.
class SelCollaboratori : public PartyDialog {
    Q_OBJECT
public:
    SelCollaboratori();
};

// Members (table soci, kept by the host).
class SSoci : public PartyDialog {
    Q_OBJECT
public:
    SSoci();
};

} // namespace VaroltoBase
