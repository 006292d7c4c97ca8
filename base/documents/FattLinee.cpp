/*
 * Runs a small fixed dialog for one document line. It is built from the kFields table plus a note
 * check box and OK and Annulla. The numeric boxes check keys and values as they are typed and
 * left. onLoad clears the boxes and then puts in zero defaults. On OK, a note passes only its
 * description to the owning window, while a priced line passes all its texts; if the window
 * refuses the line, the dialog stays open on the price. The static Edit is passed with either
 * call.
 */
#include "base/documents/FattLinee.h"

#include "base/articles/NumericField.h"
#include "base/documents/FFatture.h"
#include "base/parties/Module1.h"
#include "base/parties/PickerChrome.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/TabOrder.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QGuiApplication>
#include <QScreen>

namespace VaroltoBase {

// One flag shared by every editor, not held per instance.
bool FattLinee::Edit = false;

namespace {

// Field, caption, top, width, limit, right-aligned.
struct EditorField {
    // Each row's caption sits at 120, 30 twips below the box's top, and the box at 1680; rows step
    // 360 twips from 120 to 2280.
    const char* name;
    const char* caption;
    int top, width, maxLength;
    bool right;
};
// A limit of 0 sets no maximum: Codice and Prezzo keep the box's own.
const EditorField kFields[] = {
    {"Codice", "Codice:", 120, 2055, 0, false},
    {"Descrizione", "Descrizione:", 480, 3855, 255, false},
    {"Prezzo", "Prezzo:", 840, 1575, 0, true},
    {"Iva", "% Iva:", 1200, 615, 2, true},
    {"UM", "Unità di misura:", 1560, 1575, 10, false},
    {"Quantita", "Quantità:", 1920, 1575, 10, true},
    {"Sconto", "% Sconto:", 2280, 615, 2, true},
};
// The fields that a note does without.
const char* const kPriced[] = {"Codice", "Prezzo", "Iva", "UM", "Quantita", "Sconto"};

} // namespace

FattLinee::FattLinee(FFatture* owner) : platform::Form(nullptr, QStringLiteral("FattLinee")), owner_(owner)
{
    setDialog(true);
    // Fixed, without a control box: only "OK" and "Annulla" close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Aggiungi riga"));
    setDesignSize(5760, 3420);
    platform::setFontSize(this, 8.25);

    for (const EditorField& f : kFields) {
        auto* label = new platform::Label(this, QStringLiteral("Label_") + QLatin1String(f.name),
                                          QString::fromUtf8(f.caption));
        platform::moveTwips(label, 120, f.top + 30, 1515, 255);
        auto* box = new platform::FText(this, QString::fromLatin1(f.name));
        platform::moveTwips(box, 1680, f.top, f.width, 285);
        if (f.maxLength > 0)
            box->setMaxLength(f.maxLength);
        if (f.right)
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* note = new platform::FCheck(this, QStringLiteral("FCheck1"), QStringLiteral("Nota"));
    platform::moveTwips(note, 3960, 120, 1215, 285);
    note->onClick = [this] { onNota(); };
    // Beside the code, yet taken up once the line's fields are written: Tab
    // goes from the code on to its description.
    platform::followInTab(note, findChild<QWidget*>(QStringLiteral("Sconto")));
    auto* ok = new platform::FCommand(this, QStringLiteral("FCommand1"), QStringLiteral("OK"));
    platform::moveTwips(ok, 2520, 2760, 1455, 375);
    ok->onClick = [this] { onOK(); };
    setDefaultButton(ok);
    auto* cancel = new platform::FCommand(this, QStringLiteral("FCommand2"), QStringLiteral("Annulla"));
    platform::moveTwips(cancel, 4080, 2760, 1455, 375);
    cancel->onClick = [this] { Unload(); };
    // Escape and the frame's close are "Annulla"
    setCancelButton(cancel);

    // The rate, quantity and discount take only what keeps them a number;
    // the price is only made one when left.
    for (const char* name : {"Iva", "Quantita", "Sconto"}) {
        auto* box = findChild<platform::FText*>(QString::fromLatin1(name));
        box->onKeyPress = [box](int& KeyAscii) {
            // A key that would not keep the text a number is cleared to 0.
            if (!NumericField::keyPasses(box->text(), KeyAscii))
                KeyAscii = 0;
        };
        box->onValidate = [box](bool&) {
            // Text that is not numeric when left, an emptied box for one, becomes "0".
            if (!platform::isNumeric(box->text()))
                box->setText(QStringLiteral("0"));
        };
    }
    auto* price = findChild<platform::FText*>(QStringLiteral("Prezzo"));
    price->onValidate = [price](bool&) {
        // The price is rewritten by NumericField::leftText as Money inside bestEffort.
        platform::bestEffort([&] { price->setText(NumericField::leftText(price->text(), NumericKind::Money)); });
    };
}

QString FattLinee::field(const char* name) const
{
    auto* box = findChild<platform::FText*>(QString::fromLatin1(name));
    // An unknown name gives an empty string.
    return box ? box->text() : QString();
}

void FattLinee::setField(const char* name, const QString& value)
{
    // loadForm comes first so the boxes exist before the lookup; an unknown name is ignored.
    loadForm();
    if (auto* box = findChild<platform::FText*>(QString::fromLatin1(name)))
        box->setText(value);
}

void FattLinee::onLoad()
{
    // Steps run in this order. Centering must follow the enlarging and stretching, since it uses
    // the final rect, and the defaults must follow ClearFormFields, or it would wipe them.
    platform::runStepsBestEffort({
        [this] { background_ = platform::LoadPicture(PickerChrome::setting("Sfondo")); },
        [this] { tile_ = PickerChrome::tileMode(); },
        [this] { stretch_.Start(this); },
        [this] { PickerChrome::enlargeToScreen(this, QSize(800, 600)); },
        [this] { stretch_.Resize(this); },
        [this] {
            if (QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
        },
        [this] { ClearFormFields(this); },
        [this] {
            // The price starts as zero formatted with "#,0.00", which gives 0.00.
            setField("Prezzo", platform::format(platform::Variant(0.0), QStringLiteral("#,0.00")));
            for (const char* name : {"Iva", "Sconto", "Quantita"})
                setField(name, QStringLiteral("0"));
        },
    });
    // The size reached after enlarging is then fixed for the dialog's life.
    setFixedSize(size());
}

void FattLinee::onResize()
{
    platform::runStepsBestEffort({
        [this] { setBackdrop(background_, tile_); },
        [this] { stretch_.PaintAllTransparent(this); },
    });
}

void FattLinee::onNota()
{
    // Checked (any non-zero Value) disables the six priced boxes; unchecking re-enables them.
    const bool note = findChild<platform::FCheck*>(QStringLiteral("FCheck1"))->Value() != 0;
    for (const char* name : kPriced)
        findChild<platform::FText*>(QString::fromLatin1(name))->setEnabled(!note);
}

void FattLinee::onOK()
{
    const bool note = findChild<platform::FCheck*>(QStringLiteral("FCheck1"))->Value() != 0;
    if (note) {
        // A note is always accepted here, so the dialog closes after it.
        owner_->takeEditorNote(field("Descrizione"), Edit);
    } else if (!owner_->takeEditorLine({field("Codice"), field("Descrizione"), field("UM"), field("Quantita"),
                                        field("Prezzo"), field("Sconto"), field("Prezzo"), field("Iva")},
                                       Edit)) {
        // refused and told: the editor stays for the price to be corrected
        findChild<platform::FText*>(QStringLiteral("Prezzo"))->SetFocus();
        return;
    }
    Unload();
}

} // namespace VaroltoBase
