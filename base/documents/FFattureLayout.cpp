/*
 * Builds the documents window in code. On the left is a full-height toolbar of commands. Over the
 * rest sits a three-tab strip with three stacked pages: the document list, the details with lines
 * and totals, and notes with transport data. A hidden numbering panel is added too. Every position
 * and size is given in twips through moveTwips, and the file-local helpers below create captions,
 * commands and multi-line boxes and set alignment or the grey locked face. buildWindow must run
 * first, because the page builders place their widgets on Cont1 to Cont3, which it creates.
 */
#include "base/documents/FFatture.h"

#include "base/WindowParts.h"
#include "platform/forms/Display.h"
#include "platform/forms/TabOrder.h"

#include <tuple>

namespace VaroltoBase {

namespace {

// Every caption is 255 twips high; the label is returned so a caller can keep it, as
// buildDetailsPage does for TxtTipo.
platform::Label* caption(QWidget* parent, const char* name, const char* text, int left, int top, int width)
{
    auto* l = new platform::Label(parent, QString::fromLatin1(name), QString::fromUtf8(text));
    platform::moveTwips(l, left, top, width, 255);
    return l;
}

// Commands default to 300 twips high; the buttons under a box or beside a field pass 285.
platform::FCommand* command(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                            int height = 300)
{
    auto* c = new platform::FCommand(parent, QString::fromLatin1(name), QString::fromUtf8(text));
    platform::moveTwips(c, left, top, width, height);
    return c;
}

// Multi-line boxes get a vertical scroll bar, since recipient, destination and extended notes can
// run past their height.
platform::FText* multiLine(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* f = new platform::FText(parent, QString::fromLatin1(name), true);
    platform::moveTwips(f, left, top, width, height);
    f->setVerticalScrollBar(true);
    return f;
}

void alignRight(std::initializer_list<platform::FText*> fields)
{
    for (auto* f : fields)
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A total that the window works out: locked and grey.
void readOnly(std::initializer_list<platform::FText*> fields)
{
    for (auto* f : fields) {
        // The box's own palette is copied and only its Base colour is changed, so its other
        // colours stay as they were.
        QPalette face = f->palette();
        face.setColor(QPalette::Base, platform::systemColour(platform::SystemColour::ButtonFace));
        f->setPalette(face);
        f->setLocked(true);
    }
}

} // namespace

void FFatture::buildWindow()
{
    // The design surface is 11940 by 7920 twips: the toolbar takes 0 to 2175 across the full
    // height and the tab strip 2160 to 11940.
    setDesignSize(11940, 7920);
    platform::setFontSize(this, 8.25);

    ToolBar = new platform::PictureBox(this, QStringLiteral("ToolBar"));
    platform::moveTwips(ToolBar, 0, 0, 2175, 7920);
    Label1 = addTitleBand(ToolBar, 2175, QString());
    addToolButtons(ToolBar, {
                                {"BtnNuovo", "Nuovo...", 840},
                                {"BtnModifica", "Modifica", 1440, false},
                                {"BtnSalva", "Salva", 2040},
                                {"BtnAnnulla", "Annulla", 2640},
                                {"BtnElimina", "Elimina", 3360},
                                {"Command4", "Stampa documento", 4080},
                                {"FCommand14", "Gestione stampa", 4680},
                                {"BtnNumerazione", "Numerazione...", 5880},
                                {"BtnChiudi", "Chiudi", 6600},
                                {"FCommand13", "", 7320, false},
                            });
    // Save and cancel stay off until a document is being written; FCommand13 is built but kept
    // hidden.
    cmd("BtnSalva")->setEnabled(false);
    cmd("BtnAnnulla")->setEnabled(false);
    cmd("FCommand13")->hide();

    TabStrip1 = new platform::TabStrip(this, QStringLiteral("TabStrip1"));
    platform::moveTwips(TabStrip1, 2160, 0, 9780, 7935);
    for (const char* tab : {"Elenco", "Dettagli", "Annotazioni"})
        TabStrip1->addTab(QString::fromLatin1(tab));
    // Pages in the order of their tabs; only the selected one is shown.
    Cont1 = new platform::PictureBox(this, QStringLiteral("Cont1"));
    Cont2 = new platform::PictureBox(this, QStringLiteral("Cont2"));
    Cont3 = new platform::PictureBox(this, QStringLiteral("Cont3"));
    for (auto* page : {Cont1, Cont2, Cont3}) {
        // All three pages share one rectangle inside the tab strip, from 2205 to 11910 across and
        // 360 to 7890 down, so showing one covers the others.
        platform::moveTwips(page, 2205, 360, 9705, 7530);
        page->setScaleMode(platform::ScaleMode::Pixels);
        page->hide();
    }

    // Order matters only in that every builder needs the pages above; the numbering panel goes on
    // the form itself, not on a page.
    buildListPage();
    buildDetailsPage();
    buildNotesPage();
    buildNumberingPanel();

    // Both pictures start hidden and are only held for later use by the window.
    ToolBarPicture = new platform::Image(this, QStringLiteral("Image1"));
    ToolBarPicture->hide();
    BackgroundPicture = new platform::Image(this, QStringLiteral("Image2"));
    BackgroundPicture->hide();
}

void FFatture::buildListPage()
{
    ListView1 = new platform::ListView(Cont1, QStringLiteral("ListView1"));
    platform::moveTwips(ListView1, 0, 0, 9705, 6735);
    // documentCells_ is built over the document list and kept, so it lives as long as the window.
    documentCells_ = new platform::WidestCells(ListView1);

    int left = 0;
    for (const auto& [name, text] : {std::pair{"FCommand6", "Documento emesso"},
                                     std::pair{"FCommand7", "Documento annullato"},
                                     std::pair{"FCommand8", "Documento pagato"}}) {
        // Three toggles 1935 twips wide, stepped 2040 apart, land at 0, 2040 and 4080 and leave
        // 6120 onward for the paid-amount caption.
        command(Cont1, name, text, left, 6780, 1935)->setToggle(true);
        left += 2040;
    }
    caption(Cont1, "Qpagatal", "Quota pagata €:", 6120, 6810, 1395);
    auto* paid = addLabelledField(Cont1, "QPagata", nullptr, nullptr, 7560, 6780, 2025, 0, 0);
    paid->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The paid amount and its Conferma button start disabled.
    paid->setEnabled(false);
    auto* confirm = command(Cont1, "FCommand9", "Conferma", 7560, 7080, 2025, 285);
    confirm->setEnabled(false);
    // the amount typed, Tab goes on to its confirmation below it
    platform::followInTab(confirm, paid);

    // Paging by 500 records starts disabled on both sides; only the stock update is usable from
    // the start.
    command(Cont1, "Command1", "< Precedenti 500 record", 0, 7155, 2000)->setEnabled(false);
    command(Cont1, "Command2", "Successivi 500 record >", 2040, 7155, 2000)->setEnabled(false);
    command(Cont1, "FCommand12", "Aggiorna magazzino", 4080, 7155, 2000);
}

void FFatture::buildDetailsPage()
{
    QWidget* page = Cont2;
    caption(page, "Label2", "Tipo documento:", 120, 150, 1335);
    // TxtTipo is a label with empty text, shown in bold, and is kept in a member.
    TxtTipo = caption(page, "TxtTipo", "", 1500, 150, 2655);
    platform::setFontBold(TxtTipo, true);
    // The arguments after the name are the box's label name and caption, then the box's left, top
    // and width, a limit, and the caption's left: here the box sits at 5820 and its caption at
    // 4080.
    auto* number = addLabelledField(page, "NDoc", "Label3", "Numero documento:", 5820, 120, 1275, 15, 4080);
    addLabelledField(page, "TxtData", "Label4", "Data:", 7860, 120, 1725, 15, 7260);
    alignRight({number});

    // The recipient's caption is a command, not a label, at the head of the left column whose
    // boxes run from 120 to 3960.
    command(page, "FCommand1", "Destinatario:", 120, 480, 1335, 285);
    multiLine(page, "TxtDestinatario", 120, 795, 3840, 1095);
    caption(page, "Label5", "Destinazione:", 120, 1950, 1335);
    multiLine(page, "TxtDestinazione", 120, 2190, 3840, 510);

    // The right column starts where the recipient's boxes end, so that the
    // payment terms, the account and the IBAN a shop stores show whole.
    addLabelledField(page, "TxtCFiscale", "Label6", "Codice fiscale:", 6120, 480, 3465, 20, 4080);
    addLabelledField(page, "TxtPIva", "Label7", "Partita iva:", 6120, 810, 3465, 15, 4080);
    caption(page, "Label8", "Modalità di pagamento:", 4080, 1170, 1980);
    TxtMPagamento = new platform::FCombo(page, QStringLiteral("TxtMPagamento"));
    // The payment combo, like the tax code boxes, ends at 6120 + 3465 = 9585, the same right edge
    // as the bank frame (4080 + 5505) and the lines and totals frames (120 + 9465).
    platform::moveTwips(TxtMPagamento, 6120, 1140, 3465, 315);

    auto* bank = new platform::FFrame(page, QStringLiteral("FFrame1"), QStringLiteral("Banca"));
    platform::moveTwips(bank, 4080, 1500, 5505, 1200);
    // Inside the bank frame every last box ends at 5385: Banca's "..." at 4935 + 450, C/C at 3540
    // + 1845, IBAN at 2640 + 2745, leaving 120 twips to the frame's edge.
    addLabelledField(bank, "TxtBanca", "Label9", "Banca:", 720, 240, 4155, 50, 120);
    command(bank, "FCommand5", "...", 4935, 240, 450, 285);
    addLabelledField(bank, "TxtABI", "Label10", "ABI:", 600, 570, 900, 0, 120);
    addLabelledField(bank, "TxtCAB", "Label11", "CAB:", 2100, 570, 900, 0, 1620);
    addLabelledField(bank, "TxtCC", "Label12", "C/C:", 3540, 570, 1845, 0, 3060);
    addLabelledField(bank, "TxtBIC", "Label13", "BIC:", 600, 900, 1380, 0, 120);
    addLabelledField(bank, "TxtIBAN", "Label14", "IBAN:", 2640, 900, 2745, 0, 2100);

    // The lines: the list, its commands and the boxes of the selected line.
    auto* lines = new platform::FFrame(page, QStringLiteral("FFrame2"), QStringLiteral("Dettaglio"));
    platform::moveTwips(lines, 120, 2760, 9465, 2640);
    // The list takes the frame's whole width, so that its eight columns show
    // their captions whole; the commands and the line's boxes go below it.
    ListView2 = new platform::ListView(lines, QStringLiteral("ListView2"));
    // The list leaves a 120-twip margin each side of the 9465-twip frame.
    platform::moveTwips(ListView2, 120, 240, 9225, 1500);
    for (const char* h : {"Codice", "Descrizione", "UM", "Quantità", "Prezzo", "Sconto %", "Importo", "Iva %"})
        ListView2->addColumnHeader(QString::fromUtf8(h));
    // A line with a longer code, unit or figure than any before widens its column.
    lineCells_ = new platform::WidestCells(ListView2, [this] { sizeLineColumns(); });
    int left = 120;
    for (const auto& [name, text, width] : {std::tuple{"FCommand2", "Aggiungi articolo...", 1800},
                                            std::tuple{"FCommand11", "Aggiungi prestazione...", 2040},
                                            std::tuple{"FCommand3", "Aggiungi riga libera...", 2040},
                                            std::tuple{"FCommand15", "Modifica", 1440},
                                            std::tuple{"FCommand4", "Elimina riga", 1545}}) {
        // Each command starts 60 twips after the previous one: 120, 1980, 4080, 6180 and 7680. The
        // last ends at 9225, inside the list's right edge of 9345.
        command(lines, name, text, left, 1830, width);
        left += width + 60;
    }
    auto* quantity = addLabelledField(lines, "TxtQT", "Label15", "Quantità:", 1140, 2220, 1200, 15, 120);
    auto* discount = addLabelledField(lines, "TxtSC", "Label16", "Sconto %:", 3480, 2220, 1200, 15, 2460);
    alignRight({quantity, discount});

    // The totals.
    auto* totals = new platform::FFrame(page, QStringLiteral("FFrame3"), QStringLiteral("Totali"));
    platform::moveTwips(totals, 120, 5460, 9465, 2010);
    // Each box shows the largest amount of the range whole, the worked-out
    // totals too: two columns of captioned boxes, the withholding under the
    // net amount and the total tax under it, the total under the taxable
    // amount; the tax lists to the right.
    auto* amount = addLabelledField(totals, "TxtImportoTotale", "Label17", "Importo totale:", 1320, 240, 1620, 15, 120);
    auto* headerDiscount = addLabelledField(totals, "TxtSconto", "Label18", "Sconto %:", 1320, 570, 1620, 15, 120);
    auto* net = addLabelledField(totals, "TxtINetto", "Label19", "Importo netto:", 1320, 900, 1620, 15, 120);
    // Pressed or released only while a document is being written.
    auto* withholdingToggle = command(totals, "FCommand16", "Ritenuta 4%", 120, 1230, 1140);
    withholdingToggle->setToggle(true);
    withholdingToggle->setEnabled(false);
    // The withholding box has no caption of its own; the Ritenuta toggle to its left stands in its
    // row.
    auto* withholding = addLabelledField(totals, "Txt4Imposta", nullptr, nullptr, 1320, 1230, 1620, 0, 0);
    auto* tax = addLabelledField(totals, "TxtTotImposta", "Label21", "Totale imposta:", 1320, 1560, 1620, 0, 120);
    int second = 0;
    for (auto* f : {amount, headerDiscount, net, withholding, tax})
        second = std::max(second, widenFor(f, widestAmount()));
    // The pixel width is turned into twips and 105 twips of gap are added. That is where the
    // second column's captions start; their boxes sit 1320 twips further right, the same offset as
    // in the first column.
    second = int(platform::pixelsToTwips(second)) + 105;
    const int secondBox = second + 1320;
    auto* bankCosts = addLabelledField(totals, "TxtSBanca", "Label20", "Spese bancarie:", secondBox, 240, 1620, 15, second);
    auto* transport = addLabelledField(totals, "TxtSpTrasporto", "Label22", "Spese trasporto:", secondBox, 570, 1620, 15, second);
    auto* costs = addLabelledField(totals, "TxtTotSpese", "Label23", "Totale spese:", secondBox, 900, 1620, 15, second);
    auto* taxable = addLabelledField(totals, "TxtImponibile", "Label24", "Imponibile:", secondBox, 1230, 1620, 15, second);
    auto* total = addLabelledField(totals, "TxtTotale", "Label27", "Totale:", secondBox, 1560, 1620, 15, second);
    int third = 0;
    for (auto* f : {bankCosts, transport, costs, taxable, total})
        third = std::max(third, widenFor(f, widestAmount()));
    // The third column's start is found the same way from the widened second-column boxes.
    third = int(platform::pixelsToTwips(third)) + 105;
    caption(totals, "Label25", "Iva %:", third, 240, 540);
    auto* rates = new platform::ListBox(totals, QStringLiteral("List1"));
    platform::moveTwips(rates, third, 480, 540, 720);
    caption(totals, "Label26", "Imposta €:", third + 600, 240, 945);
    auto* taxes = new platform::ListBox(totals, QStringLiteral("List2"));
    // The tax list takes what is left up to 9345, the frame's 9465 minus its 120 margin, but never
    // less than 945. For example, third at 6000 gives 9345 - 6000 - 600 = 2745.
    platform::moveTwips(taxes, third + 600, 480, std::max(945, 9345 - third - 600), 720);
    alignRight({amount, headerDiscount, net, bankCosts, transport, costs, taxable, total, tax, withholding});
    // Seven boxes are locked and grey; the header discount, bank costs and transport costs stay
    // open for typing.
    readOnly({amount, net, costs, taxable, total, tax, withholding});
}

void FFatture::buildNotesPage()
{
    QWidget* page = Cont3;
    caption(page, "Label30", "Annotazione riportata sulla stampa del documento:", 120, 120, 5000);
    // The printed note spans the page's full width from 120 to 9585, with no caption of its own:
    // Label30 above serves as one.
    addLabelledField(page, "Annotazione", nullptr, nullptr, 120, 390, 9465, 49, 0);
    caption(page, "Label31", "Annotazione estesa:", 120, 780, 3000);
    multiLine(page, "AnnotazioneEstesa", 120, 1020, 9465, 2400);
    // Transport data forms two columns stepped 360 twips apart. Captions sit at 120 and 4920,
    // boxes at 2520 and 6900, and the right boxes end at 9585.
    addLabelledField(page, "AspettoEBeni", "Label32", "Aspetto esteriore dei beni:", 2520, 3600, 2280, 0, 120);
    addLabelledField(page, "PesoLordo", "Label33", "Peso lordo:", 2520, 3960, 2280, 0, 120);
    addLabelledField(page, "Colli", "Label34", "Colli:", 2520, 4320, 2280, 0, 120);
    addLabelledField(page, "Porto", "Label35", "Porto:", 2520, 4680, 2280, 0, 120);
    addLabelledField(page, "Causale", "Label36", "Causale trasporto:", 2520, 5040, 2280, 0, 120);
    addLabelledField(page, "TrasportoACuraDi", "Label37", "Trasporto a cura di:", 6900, 3600, 2685, 0, 4920);
    addLabelledField(page, "DataInizio", "Label38", "Data inizio trasporto:", 6900, 3960, 2685, 0, 4920);
    addLabelledField(page, "OraInizio", "Label39", "Ora inizio trasporto:", 6900, 4320, 2685, 0, 4920);
    addLabelledField(page, "Vettore", "Label40", "Vettore:", 6900, 4680, 2685, 0, 4920);
}

void FFatture::buildNumberingPanel()
{
    Picture1 = new platform::PictureBox(this, QStringLiteral("Picture1"));
    // The panel is placed on the form, not on a page, over the tab area, and is framed with a box
    // and given the button-face colour.
    platform::moveTwips(Picture1, 5400, 2700, 3000, 1845);
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setBackColour(platform::systemColour(platform::SystemColour::ButtonFace));
    // StrongFocus lets the panel itself take focus when shown.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    caption(Picture1, "Label41", "Indice attuale", 120, 120, 2700);
    auto* current = addLabelledField(Picture1, "FText1", nullptr, nullptr, 120, 390, 2700, 0, 0);
    // The current index is shown locked; only the new index is typed.
    current->setLocked(true);
    caption(Picture1, "Label42", "Nuovo indice:", 120, 780, 2700);
    auto* next = addLabelledField(Picture1, "FText2", nullptr, nullptr, 120, 1050, 2700, 3, 0);
    alignRight({current, next});
    command(Picture1, "FCommand10", "OK", 120, 1440, 1275);
    command(Picture1, "IAnnulla", "Annulla", 1545, 1440, 1275);
    // The panel starts hidden.
    Picture1->hide();
}

} // namespace VaroltoBase
