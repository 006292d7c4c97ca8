#include "base/documents/FFatture.h"

#include "base/documents/DocumentText.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QApplication>
#include <QFocusEvent>

namespace VaroltoBase {

// Each of the six kinds keeps its last number in its own column of the one
// row of NumerazioneFatture; no other text names a column there.
QString FFatture::proposedNumber(const QString& documentKind)
{
    if (!documentKinds().contains(documentKind))
        return QStringLiteral("1");
    da_.Execute(QStringLiteral("select [") + documentKind + QStringLiteral("] from numerazionefatture;"), true);
    da_.GetData(WorkRecords, platform::Variant(qint32(1)), platform::Variant(da_.RecordCount()));
    double last = 0;
    // A counter that holds no number starts the kind again from 1.
    if (WorkRecords.RecordsCount() > 0)
        platform::parseNumber(WorkRecords.GetFieldValue(0, 0), &last);
    return platform::numberToText(last + 1);
}

void FFatture::showNumbering()
{
    setText("FText1", proposedNumber(kind()));
    setText("FText2", QStringLiteral("0"));
    Picture1->show();
    Picture1->raise();
    Picture1->setFocus();
}

void FFatture::confirmNumbering()
{
    QString typed;
    if (!wholeNumber(text("FText2"), &typed)) {
        platform::MsgBox(QStringLiteral("Il valore inserito non è valido"), platform::vbOKOnly | platform::vbCritical,
                         QStringLiteral("Brenvik"));
    } else if (documentKinds().contains(kind())) {
        // The counter holds the last number used: the next "Nuovo..." proposes
        // the one typed. A refusal raises, told with what was not done; the
        // panel stays for another try.
        da_.ExecuteOrRaise(QStringLiteral("UPDATE NumerazioneFatture SET [") + kind() + QStringLiteral("] ='")
                           + platform::numberToText(typed.toDouble() - 1) + QStringLiteral("'"));
    }
    hideNumbering();
}

void FFatture::hideNumbering() { Picture1->hide(); }

bool FFatture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture1 && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* now = QApplication::focusWidget();
        // The panel closes when the focus leaves it for another control of the window.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && !(now && Picture1->isAncestorOf(now)))
            hideNumbering();
    }
    return platform::Form::eventFilter(watched, event);
}

void FFatture::convert()
{
    if (isEditing() || selectedId().isEmpty())
        return;
    reloadCard();
    // The new document is made from the card, loaded again by the tab.
    if (tellUnread(QStringLiteral("il documento non è stato convertito.")))
        return;
    const QString target = cmd("FCommand13")->text() == QLatin1String("Compila DDT") ? QStringLiteral("DDT")
                                                                                    : QStringLiteral("Fattura");
    showKind(target);
    setText("NDoc", proposedNumber(target));
    UnLockText();
    setText("TxtData", today());
    // A new document: it keeps the source's recipient, but neither its status nor its amount paid.
    IsNewRecord = -1;
    editedId_.clear();
    cmd("BtnSalva")->setEnabled(true);
    cmd("BtnAnnulla")->setEnabled(true);
    for (const char* name : {"BtnElimina", "BtnNuovo", "BtnModifica"})
        cmd(name)->setEnabled(false);
    cmd("FCommand13")->hide();
    cmd("FCommand12")->setVisible(target == QLatin1String("Fattura"));
}

} // namespace VaroltoBase
