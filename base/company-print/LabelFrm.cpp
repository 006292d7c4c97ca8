/*
 * Edits the geometry of a label sheet, keeps a library of named geometries in table etichette, and
 * hands the sheet to the "Anteprima" window for preview or printing. Three static field
 * descriptions (`kGeometry`, `kStartRow`, `kRowCount`) drive everything: building each row with
 * its "<" and ">" buttons, the range rules that run on every text change, the stepping, the stored
 * columns and the reading back in `sheet`. Choosing a library entry also chooses the paper, from
 * the first word of the entry's description. `preview` and `print` share one path: they set the
 * symbology on the preview window's barcode, build the sheet with `sheet`, and check it with
 * `sheetProblem`.
 */
#include "base/company-print/LabelFrm.h"

#include "base/EntryClass.h"
#include "base/articles/AArticoli.h"
#include "base/WindowParts.h"
#include "base/company-print/Chrome.h"
#include "base/company-print/FInv.h"
#include "base/parties/PickerChrome.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Display.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"

#include <QRegularExpression>

namespace VaroltoBase {

namespace {

// Display format of the masked length boxes. The part after the semicolon applies to negative
// numbers, which it shows in brackets.
const QString kLengthFormat = QStringLiteral("#,#0.0 cm;(#,#0.0 cm)");
// Re-read after each insert or delete, so the list and `rs_` stay in the same order and the list
// index is also the record index.
const QString kAllRows = QStringLiteral("select * from etichette order by ID;");

// Papers that a geometry's name can begin with, in cm; the first when it
// names none.
const struct Paper {
    // Compared case-insensitively with the first word of a description.
    const char* name;
    double width, height;
} kPapers[] = {
    {"A4", 21, 29.7}, {"A3", 29.7, 42}, {"A5", 14.8, 21}, {"A6", 10.5, 14.8},
    {"Letter", 21.59, 27.94}, {"Legal", 21.59, 35.56},
};

// Example: "A5 etichette 3x8" gives "A5" and index 2. "Etichette A5", an empty text or an unknown
// paper give 0, which is A4.
int paperNamedIn(const QString& description)
{
    // Splits on spaces and commas and skips empty pieces, so leading separators do not produce an
    // empty first word.
    const QString first = description.section(QRegularExpression(QStringLiteral("[\\s,]+")), 0, 0,
                                              QString::SectionSkipEmpty);
    for (int i = 0; i < int(std::size(kPapers)); ++i)
        if (first.compare(QString::fromLatin1(kPapers[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

struct Rule {
    // True: the rule fires when the value is below `limit`; false: when it is above. A value equal
    // to the limit passes.
    bool below; // else above; both strict
    double limit;
    const char* replacement;
};

} // namespace

// A field of the sheet: its rules run in order on every change of its text;
// a text that is no number takes the first rule's replacement.
struct LabelFrm::SheetField {
    // Object name of the input box; `field` finds it by this name.
    const char* name;
    const char* labelName;
    const char* caption;
    // Null for the two count fields, which makes `buildWindow` give them a plain two-character
    // text box instead of a masked length box.
    const char* column; // in etichette, for the geometry fields
    // Added or subtracted by the "<" and ">" buttons.
    double step;
    Rule rules[2];
    int ruleCount;
};

// The order is fixed in three places: `sheet` reads the rows by index, and both `addGeometry` and
// `loadGeometry` follow this order. `addGeometry` must also match its INSERT column list. Example:
// a height of 1.5 is below 2 and becomes 4, a step of 25 becomes 21, and a step of -1 becomes 0.
static const LabelFrm::SheetField kGeometry[] = {
    {"Text1", "Label1", "Altezza:", "Altezza", 0.1, {{true, 2, "4"}, {false, 21, "21"}}, 2},
    {"Text2", "Label2", "Larghezza:", "larghezza", 0.1, {{true, 4, "4"}, {false, 21, "21"}}, 2},
    {"Text3", "Label3", "Passo verticale:", "passo verticale", 0.1, {{false, 21, "21"}, {true, 0, "0"}}, 2},
    {"Text4", "Label4", "Passo orizzontale:", "passo orrizzontale", 0.1, {{false, 21, "21"}, {true, 0, "0"}}, 2},
    {"Text5", "Label5", "Margine superiore:", "margine superiore", 0.1, {{false, 21, "21"}, {true, 0, "0"}}, 2},
    {"Text6", "Label6", "Margine laterale:", "margine laterale", 0.1, {{false, 21, "21"}, {true, 0, "0"}}, 2},
};
// Start row and row count only have a lower bound of 1; the two-character limit keeps them below
// 100.
static const LabelFrm::SheetField kStartRow = {"Text7", "Label7", "Riga di inizio:", nullptr, 1, {{true, 1, "1"}}, 1};
static const LabelFrm::SheetField kRowCount = {"Text10", "Label8", "N° righe:", nullptr, 1, {{true, 1, "1"}}, 1};

void showLabelDialog(const QString& opener, const std::optional<QString>& id)
{
    LabelFrm* dialog = platform::SingleWindow<LabelFrm>::get();
    // `RptForm` is always replaced; `RptID` only when an id is given, otherwise it keeps the value
    // from the previous opening.
    dialog->RptForm = opener;
    if (id)
        dialog->RptID = *id;
    dialog->showModal();
}

namespace {

// "VaroltoBase.EtichetteBeni": the host's way to the label dialog.
class EtichetteBeni : public platform::Component {
public:
    EtichetteBeni()
    {
        // "Show" opens the dialog modally, with "Soci" as the opener and the first argument, as
        // text, as the id.
        addMethod(QStringLiteral("Show"), [](std::vector<platform::Variant>& args) {
            showLabelDialog(QStringLiteral("Soci"), std::optional<QString>(arg(args, 0).toString()));
            return platform::Variant();
        });
    }
};

platform::ClassRegistration etichette(QStringLiteral("VaroltoBase.EtichetteBeni"),
                                      [] { return std::make_shared<EtichetteBeni>(); });

} // namespace

LabelFrm::LabelFrm() : platform::Form(nullptr, QStringLiteral("LabelFrm"))
{
    buildWindow();
}

void LabelFrm::buildWindow()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Stampa etichette"));
    setDesignSize(7200, 4980);
    setScaleMode(platform::ScaleMode::Pixels);
    setDesignFont(this, 8.25);

    // The handlers keep a reference to `f`, which is valid only because every `SheetField` passed
    // in is static and outlives the dialog.
    auto row = [this](QWidget* parent, const SheetField& f, int top) {
        auto* label = new platform::Label(parent, QString::fromLatin1(f.labelName), QString::fromUtf8(f.caption));
        platform::moveTwips(label, 120, top + 30, 1575, 255);
        QWidget* box;
        if (f.column) {
            auto* masked = new platform::MaskEdBox(parent, QString::fromLatin1(f.name));
            masked->setFormat(kLengthFormat);
            // Every change, typed or set by code, runs the field's rules.
            masked->onChange = [this, &f] { applyRules(f); };
            box = masked;
        } else {
            auto* text = new platform::FText(parent, QString::fromLatin1(f.name));
            text->setMaxLength(2);
            text->onChange = [this, &f] { applyRules(f); };
            box = text;
        }
        platform::moveTwips(box, 1740, top, 1215, 285);
        const QString name = QString::fromLatin1(f.name);
        auto* less = new platform::FCommand(parent, QStringLiteral("Meno") + name, QStringLiteral("<"));
        platform::moveTwips(less, 3015, top, 375, 285);
        less->onClick = [this, &f] { step(f, -1); };
        auto* more = new platform::FCommand(parent, QStringLiteral("Piu") + name, QStringLiteral(">"));
        platform::moveTwips(more, 3420, top, 375, 285);
        more->onClick = [this, &f] { step(f, 1); };
    };

    auto* frame1 = new platform::FFrame(this, QStringLiteral("Frame1"), QStringLiteral("Impostazioni"));
    platform::moveTwips(frame1, 120, 120, 3975, 2535);
    // Rows are 360 twips apart, starting 300 twips into the frame.
    for (int i = 0; i < 6; ++i)
        row(frame1, kGeometry[i], 300 + 360 * i);

    auto* frame2 = new platform::FFrame(this, QStringLiteral("Frame2"), QStringLiteral("Stampe"));
    platform::moveTwips(frame2, 120, 2760, 3975, 1455);
    row(frame2, kStartRow, 300);
    row(frame2, kRowCount, 660);
    auto* symbologyLabel = new platform::Label(frame2, QStringLiteral("Label9"), QStringLiteral("Simbologia:"));
    platform::moveTwips(symbologyLabel, 120, 1050, 1575, 255);
    FCombo1 = new platform::FCombo(frame2, QStringLiteral("FCombo1"), true);
    platform::moveTwips(FCombo1, 1740, 1020, 2055, 315);

    Frame3 = new platform::FFrame(this, QStringLiteral("Frame3"), QStringLiteral("Etichette predefinite"));
    platform::moveTwips(Frame3, 4215, 120, 2865, 4095);
    List1 = new platform::ListBox(Frame3, QStringLiteral("List1"));
    platform::moveTwips(List1, 120, 300, 2625, 3075);
    List1->onClick = [this] { loadGeometry(); };
    auto* add = new platform::FCommand(Frame3, QStringLiteral("Command4"), QStringLiteral("&Aggiungi..."));
    platform::moveTwips(add, 120, 3540, 1275, 375);
    add->onClick = [this] { showNewEntry(true); };
    auto* remove = new platform::FCommand(Frame3, QStringLiteral("Command5"), QStringLiteral("Elimina"));
    platform::moveTwips(remove, 1470, 3540, 1275, 375);
    remove->onClick = [this] { deleteGeometry(); };

    // The new-entry panel lies over the lower part of the list, outside the
    // frame, which it disables while it shows.
    Picture2 = new platform::PictureBox(this, QStringLiteral("Picture2"));
    platform::moveTwips(Picture2, 4335, 2340, 2625, 1035);
    Picture2->setBorder(true);
    auto* nameLabel = new platform::Label(Picture2, QStringLiteral("Label10"), QStringLiteral("Descrizione:"));
    platform::moveTwips(nameLabel, 60, 60, 2400, 255);
    Text11 = new platform::FText(Picture2, QStringLiteral("Text11"));
    Text11->setMaxLength(45);
    platform::moveTwips(Text11, 60, 300, 2475, 285);
    auto* ok = new platform::FCommand(Picture2, QStringLiteral("Command6"), QStringLiteral("&OK"));
    platform::moveTwips(ok, 60, 660, 1200, 315);
    ok->onClick = [this] { addGeometry(); };
    // Enter in the new entry's name confirms it
    setDefaultButton(ok);
    auto* cancelEntry = new platform::FCommand(Picture2, QStringLiteral("Command7"), QStringLiteral("&Annulla"));
    platform::moveTwips(cancelEntry, 1335, 660, 1200, 315);
    cancelEntry->onClick = [this] { showNewEntry(false); };
    // Hidden until "Aggiungi..." shows it.
    Picture2->hide();

    auto* line = new QFrame(this);
    platform::nameControl(line, QStringLiteral("Line1"), "Line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    platform::moveTwips(line, 120, 4290, 6960, 30);

    auto* preview = new platform::FCommand(this, QStringLiteral("Command1"), QStringLiteral("Anteprima..."));
    platform::moveTwips(preview, 2520, 4440, 1455, 375);
    preview->onClick = [this] { this->preview(); };
    auto* printOut = new platform::FCommand(this, QStringLiteral("Command2"), QStringLiteral("Stampa..."));
    platform::moveTwips(printOut, 4035, 4440, 1455, 375);
    printOut->onClick = [this] { print(); };
    auto* close = new platform::FCommand(this, QStringLiteral("Command3"), QStringLiteral("Annulla"));
    platform::moveTwips(close, 5625, 4440, 1455, 375);
    close->onClick = [this] { Unload(); };
    // Escape and the frame's close are "Annulla"
    setCancelButton(close);

    Image2 = new platform::Image(this, QStringLiteral("Image2"));
    // Never shown; it only holds the backdrop picture painted in `onResize`.
    Image2->hide();
}

// Every field is found by its object name; `text` and `setText` go through the generic "text"
// property, so they work for both masked and plain boxes.
QWidget* LabelFrm::field(const SheetField& f) const { return findChild<QWidget*>(QString::fromLatin1(f.name)); }

QString LabelFrm::text(const SheetField& f) const { return field(f)->property("text").toString(); }

void LabelFrm::setText(const SheetField& f, const QString& text) { field(f)->setProperty("text", text); }

void LabelFrm::applyRules(const SheetField& f)
{
    double v = 0;
    // Text that is not a number, such as an empty box, takes the first rule's replacement; for the
    // length fields that means "4" or "21".
    if (!platform::parseNumber(text(f), &v)) {
        setText(f, QString::fromLatin1(f.rules[0].replacement));
        return;
    }
    for (int i = 0; i < f.ruleCount; ++i) {
        const Rule& r = f.rules[i];
        // Rules are checked in order and only the first that fires applies.
        if (r.below ? v < r.limit : v > r.limit) {
            // The replacement is a change of its own, which runs the rules again.
            setText(f, QString::fromLatin1(r.replacement));
            return;
        }
    }
}

void LabelFrm::step(const SheetField& f, double sign)
{
    double v = 0;
    // A box that holds no number is left as it is.
    if (!platform::parseNumber(text(f), &v))
        return;
    // The new text goes through the change handler, so the rules clamp the result. Example: "<" on
    // a start row of 1 gives 0, which the rule turns back into 1.
    setText(f, platform::numberToText(v + sign * f.step));
}

void LabelFrm::onLoad()
{
    platform::runStepsBestEffort({
        [this] { da_.Connect(); },
        [this] {
            da_.Execute(kAllRows, true);
            // Fetches every record, from 1 to the count, so `rs_` matches the list.
            da_.GetData(rs_, platform::Variant(qint32(1)), platform::Variant(qint32(da_.RecordCount())));
        },
        [this] {
            for (qint32 i = 0; i < rs_.RecordsCount(); ++i)
                List1->AddItem(rs_.GetFieldValue(i, QStringLiteral("descrizione")));
        },
        [this] {
            // Defaults: 1 cm for every length, row 1, 5 rows, and A4 until a library entry chooses
            // another paper.
            for (const SheetField& f : kGeometry)
                setText(f, QStringLiteral("1"));
            setText(kStartRow, QStringLiteral("1"));
            setText(kRowCount, QStringLiteral("5"));
        },
        [this] { paper_ = 0; },
        [this] { Image2->loadPicture(hostSetting("Sfondo")); },
        [this] { TileMode = tileModeSetting(); },
        [this] { stretch_.Start(this); },
        [this] { PickerChrome::enlargeToScreen(this, QSize(800, 600)); },
        [this] { stretch_.Resize(this); },
        [this] {
            FCombo1->Clear();
            FInv* names = labelPreview();
            // Asks for names by index until the first empty one, up to 101 of them, so the combo
            // index equals the barcode's symbology number.
            for (int i = 0; i <= 100; ++i) {
                const QString name = names->barcode()->SymbologyName(i);
                if (name.isEmpty())
                    break;
                FCombo1->AddItem(name);
            }
            FCombo1->setListIndex(8);
        },
        [] {
            // The preview window, loaded only to read the symbology names, is unloaded again; it
            // is loaded afresh when needed.
            if (FInv* preview = platform::SingleWindow<FInv>::existing())
                preview->Unload();
        },
    });
    // Fixing the size after the stretch and enlargement keeps the user from resizing the dialog.
    setFixedSize(size());
}

void LabelFrm::onResize()
{
    platform::runStepsBestEffort({
        [this] { setBackdrop(Image2->Picture(), TileMode); },
        [this] { stretch_.PaintAllTransparent(this); },
    });
}

void LabelFrm::loadGeometry()
{
    // A negative index means that no entry is selected.
    const int record = List1->ListIndex();
    if (record < 0)
        return;
    // The paper comes from the entry's description and otherwise stays as it was.
    platform::bestEffort([&] { paper_ = paperNamedIn(rs_.GetFieldValue(record, QStringLiteral("Descrizione"))); });
    for (const SheetField& f : kGeometry)
        platform::bestEffort([&] { setText(f, rs_.GetFieldValue(record, QString::fromLatin1(f.column))); });
}

void LabelFrm::showNewEntry(bool on)
{
    Picture2->setVisible(on);
    Picture2->raise();
    // The library frame is disabled while the panel is open, so the list cannot change under a
    // pending entry.
    Frame3->setEnabled(!on);
    if (on)
        Text11->setText(QString());
}

void LabelFrm::reloadLibrary()
{
    // Query and list rebuild form one attempt, so a query that fails leaves the previous list in
    // place.
    platform::bestEffort([this] {
        da_.Execute(kAllRows, true);
        da_.GetData(rs_, platform::Variant(qint32(1)), platform::Variant(qint32(da_.RecordCount())));
        List1->Clear();
        for (qint32 i = 0; i < rs_.RecordsCount(); ++i)
            List1->AddItem(rs_.GetFieldValue(i, QStringLiteral("Descrizione")));
    });
}

void LabelFrm::addGeometry()
{
    // Values go in the order of the INSERT column list: the description, then the six geometry
    // texts as the boxes show them. Example: ('A4 3x8','1','1',...).
    QString values = da_.ToSql(Text11->text());
    for (const SheetField& f : kGeometry)
        values += QStringLiteral("','") + da_.ToSql(text(f));
    // A refused entry has been told; it stays open with its name for another "OK".
    if (!da_.Execute(QStringLiteral("INSERT into etichette (Descrizione, [altezza],larghezza,[passo verticale],"
                                    "[passo orrizzontale],[margine superiore],[margine laterale]) VALUES ('")
                         + values + QStringLiteral("');"),
                     false))
        return;
    // The list is rebuilt only after a successful insert, so the new entry appears in the right
    // place.
    showNewEntry(false);
    reloadLibrary();
}

void LabelFrm::deleteGeometry()
{
    const int record = List1->ListIndex();
    // With no entry selected there is nothing to delete.
    if (record >= 0 && record < rs_.RecordsCount()) {
        const QString id = rs_.GetFieldValue(record, QStringLiteral("ID"));
        bool whole = false;
        // Only a key that reads as a whole number is used to build the DELETE; any other key skips
        // the delete.
        id.toLongLong(&whole);
        // The key is the database's own number; nothing else goes into the statement.
        if (whole)
            da_.Execute(QStringLiteral("DELETE from etichette where ID=") + id + QStringLiteral(";"), false);
    }
    // Rebuilt even when nothing was deleted, which also refreshes `rs_`.
    reloadLibrary();
}

LabelSheet LabelFrm::sheet()
{
    auto number = [this](const SheetField& f) { return platform::Variant(text(f)).toDouble(); };
    LabelSheet s;
    // The code comes from the "CABarre" field of the article card, which `get` loads if it is not
    // loaded yet.
    s.Codice = platform::SingleWindow<AArticoli>::get()->findChild<QWidget*>(QStringLiteral("CABarre"))
                   ->property("text")
                   .toString();
    s.LHeight = number(kGeometry[0]);
    s.LWidth = number(kGeometry[1]);
    // Row 3 ("Passo verticale") goes to `StepV`, the gap between labels of a row, and row 4 to
    // `StepH`, the gap between rows.
    s.StepV = number(kGeometry[2]);
    s.StepH = number(kGeometry[3]);
    s.TopMargin = number(kGeometry[4]);
    s.LeftMargin = number(kGeometry[5]);
    s.Start = platform::Variant(text(kStartRow)).toInt16();
    s.Lines = platform::Variant(text(kRowCount)).toInt16();
    // `paper_` is always a valid index into `kPapers`, since `paperNamedIn` returns 0 when nothing
    // matches.
    s.PaperName = QString::fromLatin1(kPapers[paper_].name);
    s.PaperWidth = kPapers[paper_].width;
    s.PaperHeight = kPapers[paper_].height;
    return s;
}

// An empty result means the sheet can be printed. Layout problems come first, then the barcode,
// which is rendered with the symbology the caller has just set.
QString LabelFrm::sheetProblem(const LabelSheet& s)
{
    const QString layout = layOutLabels(s).problem;
    if (!layout.isEmpty())
        return layout;
    platform::Barcode* barcode = labelPreview()->barcode();
    barcode->setValue(s.Codice);
    if (!barcode->Picture().isNull())
        return QString();
    // The article card is read only to explain a barcode that cannot be rendered; a missing field
    // reads as empty.
    QWidget* card = platform::SingleWindow<AArticoli>::get();
    auto cardText = [card](const char* name) {
        const auto* field = card->findChild<QWidget*>(QString::fromLatin1(name));
        return field ? field->property("text").toString().trimmed() : QString();
    };
    const QString code = cardText("Codice"), description = cardText("DescrizioneEstesa");
    // With no article code the card shows no article, so this message comes before any about the
    // barcode.
    if (code.isEmpty())
        return QStringLiteral("La scheda degli articoli non mostra alcun articolo: non c'è un codice a barre da stampare.");
    // Example: code "A12" with description "Vite" is named as "A12 (Vite)".
    const QString article = description.isEmpty() ? code : code + QStringLiteral(" (") + description + QLatin1Char(')');
    if (s.Codice.isEmpty())
        return QStringLiteral("L'articolo %1 non ha un codice a barre.").arg(article);
    return QStringLiteral("Il codice a barre \"%1\" dell'articolo %2 non si può stampare in %3: %4.")
        .arg(s.Codice, article, platform::Barcode::SymbologyName(barcode->Symbology()), barcode->ErrorText());
}

namespace {
// A command that cannot go on (no article window without a database) tells why.
void reported(const std::function<void()>& command)
{
    // Only runtime errors are shown; any other exception goes on to the caller.
    try {
        command();
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox(e.description(), platform::vbOKOnly | platform::vbCritical, QStringLiteral("Brenvik 2"));
    }
}
} // namespace

void LabelFrm::preview()
{
    reported([this] {
        FInv* window = labelPreview();
        // The combo index is used as the symbology number, which holds because `onLoad` filled the
        // combo in symbology order.
        window->barcode()->setSymbology(FCombo1->ListIndex());
        const LabelSheet s = sheet();
        // Told first; the preview then shows the sheet as it stands.
        const QString problem = sheetProblem(s);
        if (!problem.isEmpty())
            platform::MsgBox(problem, platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Brenvik 2"));
        // The preview is shown even with a problem; labels whose barcode cannot be rendered show
        // the reason in red.
        window->PelPreview(s);
        window->showModal();
    });
}

void LabelFrm::print()
{
    reported([this] {
        FInv* window = labelPreview();
        window->barcode()->setSymbology(FCombo1->ListIndex());
        const LabelSheet s = sheet();
        const QString problem = sheetProblem(s);
        // Unlike the preview, a problem stops the printout, so nothing half-blank reaches the
        // printer.
        if (!problem.isEmpty()) {
            platform::MsgBox(problem + QStringLiteral("\nNessuna etichetta è stata stampata."),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Brenvik 2"));
            return;
        }
        window->PrintLabels(s);
    });
}

} // namespace VaroltoBase
