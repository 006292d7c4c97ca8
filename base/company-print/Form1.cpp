/*
 * Edits the company card: one row of table Azienda shown as twenty text fields in five frames,
 * plus a logo picture loaded from the path in one of the fields. The table `kFields` drives all
 * three stages: `buildWindow` creates a caption and a text box per entry, `onLoad` fills each box
 * from the column named in `readAs`, and `save` joins the `updatePiece` strings with the escaped
 * texts into one UPDATE. The logo is loaded by `loadLogo` and then sized by `placeLogo` through
 * `FitLogo`. That happens at load, after a new file is chosen and on every resize. `da_` is
 * connected in `onLoad` and reused by `save`.
 */
#include "base/company-print/Form1.h"

#include "base/EntryClass.h"
#include "base/WindowParts.h"
#include "base/company-print/Chrome.h"
#include "base/parties/Module1.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "services/Application.h"
#include "services/DbRecordset.h"

namespace VaroltoBase {

namespace {

// Title of the error message boxes.
const QString kTitle = QStringLiteral("Brenvik 2");

// A field of the company card: frame, row top, caption, limit, the column as
// the load reads it and its piece of the update statement.
struct CompanyField {
    // Object name of the text box; also the key by which `onLoad` and `save` find it again with
    // `findChild`.
    const char* name;
    // Index into the frames built in `buildWindow`, counted from 1; frame 5 holds only the logo
    // path.
    int frame; // 1 to 5
    // Top of the field inside its frame, in twips; its caption is placed relative to it.
    int top;
    const char* caption;
    int maxLength;
    // Column name passed to `GetFieldValue` when loading.
    const char* readAs;
    // Text placed before the field's value in the UPDATE. The first piece opens with SET and each
    // later one closes the previous value's quote, so the order of `kFields` is the order of the
    // statement, and the first entry must stay the SET piece.
    const char* updatePiece;
};

// Twenty entries, in the order of the caption label numbers and of the update statement.
const CompanyField kFields[] = {
    {"RagioneSociale", 1, 240, "Denominazione:", 250, "Ragione sociale", "SET [Ragione sociale] ='"},
    {"Titolare", 1, 720, "Titolare:", 45, "titolare", "', titolare='"},
    {"Indirizzo", 2, 240, "Indirizzo:", 45, "indirizzo", "', Indirizzo='"},
    {"NCivico", 2, 1680, "Provincia:", 5, "ncivico", "', ncivico='"},
    {"CAP", 2, 720, "C.A.P.:", 10, "cap", "', cap='"},
    {"Comune", 2, 1200, "Comune:", 45, "comune", "', comune='"},
    {"Nazione", 2, 2160, "Nazione:", 45, "nazione", "', Nazione='"},
    {"Telefono", 3, 240, "Telefono 1:", 45, "telefono", "', Telefono='"},
    {"Telefono2", 3, 720, "Telefono 2:", 45, "telefono2", "', Telefono2='"},
    {"Fax", 3, 1200, "Fax:", 45, "fax", "', Fax='"},
    {"Cellulare", 3, 1680, "Cellulare:", 45, "cellulare", "', Cellulare='"},
    {"Email", 3, 2160, "E-mail:", 45, "e-mail", "', [E-mail]='"},
    {"PaginaWeb", 3, 2640, "Pagina Web:", 45, "pagina web", "', [Pagina Web]='"},
    {"CodiceFiscale", 4, 240, "Codice fiscale:", 18, "codice fiscale", "', [Codice fiscale]='"},
    {"PartitaIva", 4, 720, "Partita IVA:", 13, "partita iva", "', [Partita iva]='"},
    {"NTribunale", 4, 1200, "N° di iscrizione al tribunale:", 30, "numero iscrizione tribunale",
     "', [numero iscrizione tribunale]='"},
    {"TribunaleDi", 4, 1680, "Tribunale di:", 45, "tribunale di", "', [tribunale di]='"},
    {"NCCIAA", 4, 2160, "N° di iscrizione alla C.C.I.A.A.:", 30, "numero di iscrizione alla cciaa",
     "', [numero di iscrizione alla cciaa]='"},
    {"CapitaleSociale", 4, 2640, "Capitale sociale:", 45, "capitale sociale", "', [capitale sociale]='"},
    {"LogoAziendale", 5, 240, "Logo azienda:", 250, "logo aziendale", "', [logo aziendale]='"},
};

// Registers the class name `VaroltoBase.Azienda`, whose factory builds an `EntryClass` around this
// window.
platform::ClassRegistration azienda(QStringLiteral("VaroltoBase.Azienda"),
                                    [] { return std::make_shared<EntryClass<Form1>>(); }, true,
                                    QStringLiteral("Azienda"));

} // namespace

QRectF FitLogo(const QSizeF& box, const QSizeF& picture)
{
    // An empty box or picture would divide by zero below.
    if (picture.isEmpty() || box.isEmpty())
        return QRectF();
    // The share of the box that the picture fills at its natural size.
    const float shareH = 100.0f / float(box.height() / picture.height());
    const float shareW = 100.0f / float(box.width() / picture.width());
    // Example: box 300 x 200 and picture 600 x 200 give shareW 200 and shareH 100. The width
    // therefore fills the box: h = 300*200/600 = 100, so the result is (0, 50, 300, 100).
    if (shareW >= shareH) {
        const double h = box.width() * picture.height() / picture.width();
        return QRectF(0, (box.height() - h) / 2, box.width(), h);
    }
    // Otherwise the height fills the box and the picture is centred across.
    const double w = box.height() * picture.width() / picture.height();
    return QRectF((box.width() - w) / 2, 0, w, box.height());
}

Form1::Form1() : platform::Form(nullptr, QStringLiteral("Form1"))
{
    buildWindow();
}

void Form1::buildWindow()
{
    setWindowTitle(QStringLiteral("Azienda"));
    setDesignSize(11850, 7860);
    // The form works in pixels, which `placeLogo` relies on when it reads `LogoPic`'s size.
    setScaleMode(platform::ScaleMode::Pixels);
    setDesignFont(this, 8.25);

    Picture1 = new platform::PictureBox(this, QStringLiteral("Picture1"));
    platform::moveTwips(Picture1, 0, 0, 2175, 7935);
    auto* title = new platform::PictureBox(Picture1, QStringLiteral("Title"));
    // Starts slightly outside the tool bar so that no edge of it shows around the title strip.
    platform::moveTwips(title, -30, -30, 2175, 615);
    title->setBackColour(platform::systemColour(platform::SystemColour::ActiveTitleBar));
    auto* heading = new platform::Label(title, QStringLiteral("Label15"), QStringLiteral("Anagrafica azienda"));
    platform::moveTwips(heading, 0, 120, 2055, 615);
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    platform::setFontSize(heading, 9.75);
    QPalette titleText = heading->palette();
    titleText.setColor(QPalette::WindowText, platform::systemColour(platform::SystemColour::ActiveTitleBarText));
    heading->setPalette(titleText);

    auto* ok = new platform::FCommand(Picture1, QStringLiteral("Command1"), QStringLiteral("OK"));
    platform::moveTwips(ok, 120, 960, 1815, 495);
    auto* close = new platform::FCommand(Picture1, QStringLiteral("Command2"), QStringLiteral("Chiudi"));
    platform::moveTwips(close, 120, 1560, 1815, 495);
    // Both buttons get the tool-bar look of the left-hand strip.
    for (auto* b : {ok, close}) {
        b->setLight(-30);
        b->setToolBar(true);
    }
    ok->onClick = [this] { save(); };
    close->onClick = [this] { Unload(); };

    const struct {
        const char* name;
        int left, top, width, height;
    } frames[] = {
        {"Frame1", 2280, 120, 4455, 1095}, {"Frame2", 2280, 1680, 4455, 2535}, {"Frame3", 2280, 4680, 4455, 3015},
        {"Frame4", 6960, 120, 4815, 3015}, {"Frame5", 6960, 3480, 4815, 4215},
    };
    QList<platform::FFrame*> frame;
    for (const auto& f : frames) {
        auto* w = new platform::FFrame(this, QString::fromLatin1(f.name));
        platform::moveTwips(w, f.left, f.top, f.width, f.height);
        frame << w;
    }

    // Caption labels are numbered in field order, past the names that the
    // title (Label15) and the logo box (Label21) bear.
    int labelNumber = 0;
    for (const CompanyField& f : kFields) {
        ++labelNumber;
        if (labelNumber == 15 || labelNumber == 21)
            ++labelNumber;
        // `frame` holds five frames, so every `frame` value in `kFields` has to lie between 1 and
        // 5.
        QWidget* parent = frame[f.frame - 1];
        const QString name = QString::fromLatin1(f.name);
        // Default caption column and field width for frames 1 to 3; frames 4 and 5 have longer
        // captions and start their fields further right.
        int left = 1440, width = 2895;
        if (f.frame == 4) {
            left = 2280;
            width = 2415;
        } else if (f.frame == 5) {
            left = 2280;
            width = 2055;
        } else if (name == QLatin1String("CAP")) {
            width = 855;
        } else if (name == QLatin1String("NCivico")) {
            width = 615;
        }
        // A long caption takes two lines, centred on its field.
        auto* caption = new platform::Label(parent, QStringLiteral("Label%1").arg(labelNumber), QString::fromUtf8(f.caption));
        // The caption is 480 twips high and starts 97 above the field, so its middle (top+143)
        // meets the middle of the 285-high field.
        platform::moveTwips(caption, 120, f.top - 97, left - 165, 480);
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* field = new platform::FText(parent, name);
        platform::moveTwips(field, left, f.top, width, 285);
        field->setMaxLength(f.maxLength);
        // Only the logo-path entry lies in frame 5, so this keeps a pointer to that box for
        // `loadLogo` and `browseLogo`.
        if (f.frame == 5)
            LogoAziendale = field;
    }

    auto* browse = new platform::FCommand(frame[4], QStringLiteral("Command3"), QStringLiteral("..."));
    platform::moveTwips(browse, 4440, 240, 255, 255);
    browse->onClick = [this] { browseLogo(); };
    // `LogoPic` is the box that `placeLogo` fits the logo into. `LogoImg` starts by filling it and
    // is then resized inside it.
    LogoPic = new platform::PictureBox(frame[4], QStringLiteral("LogoPic"));
    platform::moveTwips(LogoPic, 120, 720, 4575, 3375);
    LogoImg = new platform::Image(LogoPic, QStringLiteral("LogoImg"));
    platform::moveTwips(LogoImg, 0, 0, 4575, 3375);
    LogoImg->setStretch(true);
    auto* placeholder = new platform::Label(LogoPic, QStringLiteral("Label21"), QStringLiteral("Immagine"));
    platform::moveTwips(placeholder, 2040, 1560, 900, 210);
    placeholder->setAutoFillBackground(true);
    // Raised above `LogoImg`, its sibling, so that the placeholder text lies over the picture.
    placeholder->raise();

    // `Image1` and `Image2` are never shown; they only hold the chrome pictures used as backdrops
    // in `onResize`.
    Image1 = new platform::Image(this, QStringLiteral("Image1"));
    platform::moveTwips(Image1, 240, 4200, 2220, 1830);
    Image1->hide();
    Image2 = new platform::Image(this, QStringLiteral("Image2"));
    platform::moveTwips(Image2, 240, 2640, 1515, 1515);
    Image2->hide();
}

void Form1::onLoad()
{
    VaroltoData::DbRecordset rs;
    // Each step is attempted even when an earlier one fails. A failed connection leaves `rs`
    // empty, so the card is cleared below.
    platform::runStepsBestEffort({
        [this] { loadChromePictures(Image2, Image1); },
        [this] { TileMode = tileModeSetting(); },
        [this] { da_.Connect(); },
        [this] { da_.Execute(QStringLiteral("select * from [azienda];"), true); },
        [&] { da_.GetData(rs, platform::Variant(qint32(1)), platform::Variant(qint32(1))); },
    });
    // With no row the fields are cleared, and the logo is never loaded or placed.
    if (rs.RecordsCount() == 0) {
        platform::bestEffort([this] { ClearFormFields(this); });
        return;
    }
    // Each field is filled on its own, so a missing column leaves only that field unfilled.
    for (const CompanyField& f : kFields)
        platform::bestEffort([&] {
            findChild<platform::FText*>(QString::fromLatin1(f.name))->setText(rs.GetFieldValue(0, QString::fromUtf8(f.readAs)));
        });
    // A picture that cannot be loaded is reported with its description; any other failure here is
    // silently ignored, and the steps after it still run.
    try {
        loadLogo();
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox(e.description(), platform::vbOKOnly | platform::vbCritical, kTitle);
    } catch (...) {
    }
    platform::runStepsBestEffort({
        [this] { placeLogo(); },
        [this] { stretch_.Start(this); },
        [] {
            platform::Variant page(VaroltoData::Application::helpPage(QStringLiteral("::/AAssociazione.htm")));
            VaroltoData::Application().SetHelp(page);
        },
    });
}

void Form1::loadLogo()
{
    // Loads the picture before touching the image, so a file that fails to load leaves the current
    // picture as it was.
    const QPixmap picture = platform::LoadPicture(LogoAziendale->text());
    LogoImg->setStretch(false);
    LogoImg->setPicture(picture);
}

void Form1::placeLogo()
{
    // Stretching makes the picture scale to the geometry given below rather than to its natural
    // size.
    LogoImg->setStretch(true);
    const QPixmap& picture = LogoImg->Picture();
    const QRectF r = FitLogo(QSizeF(LogoPic->contentsRect().size()), QSizeF(picture.size()));
    // With no picture or no box, the image keeps its current geometry.
    if (r.isEmpty())
        return;
    LogoImg->setGeometry(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

void Form1::fitLogo()
{
    // Two separate attempts, so the logo already shown is still re-placed when the new file fails
    // to load.
    platform::bestEffort([this] { loadLogo(); });
    platform::bestEffort([this] { placeLogo(); });
}

void Form1::onResize()
{
    // Resizing comes first, so the backdrops and the logo fit are computed on the final control
    // sizes.
    platform::runStepsBestEffort({
        [this] { stretch_.Resize(this); },
        [this] {
            setBackdrop(Image1->Picture(), TileMode);
            Picture1->setBackdrop(Image2->Picture(), TileMode);
        },
        [this] { fitLogo(); },
        [this] { stretch_.PaintAllTransparent(this); },
    });
}

void Form1::browseLogo()
{
    QString file;
    // A dialog that fails or is cancelled leaves the path and the logo unchanged.
    if (!platform::bestEffort([&] {
            file = platform::GetOpenFileName(QString(), QStringLiteral("Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif"));
        })
        || file.isEmpty())
        return;
    LogoAziendale->setText(file);
    fitLogo();
}

void Form1::save()
{
    // Without a row to change, an UPDATE would report success while keeping nothing, so the row is
    // counted first.
    bool hasRow = true; // a table that cannot be read reports through the update itself
    platform::bestEffort([this, &hasRow] {
        da_.Execute(QStringLiteral("select * from [azienda];"), true);
        hasRow = da_.RecordCount() > 0;
    });
    if (!hasRow) {
        // The update would change no row: what was typed would be lost unseen.
        platform::MsgBox(QStringLiteral("I dati non sono stati salvati."), platform::vbOKOnly | platform::vbCritical,
                         kTitle);
        return;
    }
    // The statement has no WHERE clause, so it sets every row of Azienda to the typed values.
    QString sql = QStringLiteral("UPDATE Azienda ");
    for (const CompanyField& f : kFields)
        sql += QString::fromLatin1(f.updatePiece)
               + da_.ToSql(findChild<platform::FText*>(QString::fromLatin1(f.name))->text());
    // Closes the quote opened by the last field's `updatePiece`.
    sql += QLatin1Char('\'');
    // A refused update has been told; the card stays as typed for another "OK".
    if (da_.Execute(sql, false))
        Unload();
}

} // namespace VaroltoBase
