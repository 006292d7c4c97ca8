#pragma once
#include "base/parties/RegistryForm.h"

namespace platform {
class DTPicker;
}

namespace VaroltoBase {

class WarehouseChrome;

// "Gestione lavori": the register of jobs done for customers. The list
// shows the jobs 500 at a time; the card holds a job's dates, customer,
// staff member, amounts and work status, and prints as a one-page job card.
// Jobs are found by their code, which "Salva" keeps unique.
class FMagazzinoS : public RegistryForm {
    Q_OBJECT
public:
    FMagazzinoS();
    ~FMagazzinoS() override;

    // Lists the rows Start to Start + Length - 1 of the jobs.
    Q_INVOKABLE void GetList(qint32 Start, qint32 Length) override;
    // Loads the job of that code into the card.
    Q_INVOKABLE void GetRecord(const QString& Code) override;
    Q_INVOKABLE void LockText() override { RegistryForm::LockText(); }
    Q_INVOKABLE void UnLockText() override { RegistryForm::UnLockText(); }
    // The total from the amount, the markup and the expenses, when all three
    // are numbers.
    Q_INVOKABLE void CalcTot();

protected:
    void buildCard(platform::PictureBox* card) override;
    void fillCard(VaroltoData::DbRecordset& rs) override;
    QString insertStatement() override;
    QString updateStatement() override;
    void layoutListPage() override {} // the list page has no rule of its own
    void setEditCommandsEnabled(bool on) override;
    // A double click opens nothing: the card follows the selected row.
    void onListDoubleClick() override {}

    void onLoad() override;
    void onResize() override;
    void onNuovo() override;
    void onModifica() override;
    void onSalva() override;
    void onAnnulla() override;

private:
    // The party chosen with that picker class into its field as
    // "(Cod.code) name"; a cancelled choice leaves the field as it was.
    void pickParty(const QString& progId, const char* field);
    // The status of that caption becomes the selected one: its button
    // disabled, the others enabled.
    void selectStatus(const QString& caption);
    // A stored status selects its button, whatever its case; one that no
    // button has is kept as it is, with no button selected.
    void matchStatus(const QString& stored);
    void printCard();
    // The commands of browse (true) or of a new or edited job.
    void setBrowse(bool browse);
    bool browsing() const;
    QString interventionDate() const;
    platform::TextField* text(const char* name) const;
    // The total as CalcTot works it out; a total past the largest amount
    // raises the error of an amount too large.
    void workOutTotal();

    WarehouseChrome* chrome_ = nullptr;
    platform::DTPicker* TxtDIntervento = nullptr;
    platform::Label* Label16 = nullptr;
    QString Stato = QStringLiteral("Da iniziare");
};

} // namespace VaroltoBase
