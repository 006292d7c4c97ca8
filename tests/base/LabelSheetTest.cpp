#include "support/Modal.h"
#include "support/SuiteTest.h"
#include "support/UnwritableFiles.h"
#include "support/WidgetDriver.h"
#include "support/WriteLock.h"

#include "base/articles/AArticoli.h"
#include "base/company-print/FInv.h"
#include "base/company-print/LabelFrm.h"
#include "base/parties/Form2.h"
#include "platform/barcode/Barcode.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/EditControls.h"
#include "platform/printing/Printer.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <optional>

using platform::PrintRecord;
using VaroltoBase::FInv;
using VaroltoBase::LabelFrm;
using VaroltoBase::LabelSheet;

namespace {

constexpr double TwipsPerCm = 1440 / 2.54;
double cm(double twips) { return twips / TwipsPerCm; }

class LabelSheetTest : public test::DatabaseTest {
protected:
    void TearDown() override
    {
        platform::setModalHook(nullptr);
        delete platform::SingleWindow<FInv>::existing();
        delete platform::SingleWindow<LabelFrm>::existing();
        delete platform::SingleWindow<VaroltoBase::AArticoli>::existing();
        delete platform::SingleWindow<VaroltoBase::Form2>::existing();
        delete platform::SingleWindow<VaroltoBase::AFornitori>::existing();
        DatabaseTest::TearDown();
    }

    static LabelSheet sheet(double w, double h, double stepH, double stepV, double top, double left, qint16 start,
                            qint16 lines, const QString& value = QStringLiteral("AR00001"))
    {
        LabelSheet s;
        s.Codice = value;
        s.LWidth = w;
        s.LHeight = h;
        s.StepH = stepH;
        s.StepV = stepV;
        s.TopMargin = top;
        s.LeftMargin = left;
        s.Start = start;
        s.Lines = lines;
        return s;
    }

    // Drives the label dialog while it is shown modally; a preview shown from
    // it leaves its page count in previewCount and closes.
    void onDialog(std::function<void(LabelFrm&)> act)
    {
        answers_.emplace([this, act](platform::Form& w) {
            if (auto* dialog = qobject_cast<LabelFrm*>(&w)) {
                dialog_ = dialog;
                drive::activate(dialog);
                act(*dialog);
                if (dialog->findChild<platform::FCommand*>(QStringLiteral("Command3")))
                    test::press(*dialog, QStringLiteral("Command3"));
            } else if (auto* preview = qobject_cast<FInv*>(&w)) {
                previewCount = preview->findChild<QLabel*>(QStringLiteral("Label1"))->text();
                previewLabels = preview->previewLabels().size();
                // Labels that would print blank are marked in red.
                const QImage& page = preview->findChild<platform::PictureBox*>(QStringLiteral("Picture1"))->canvas().drawing();
                previewMarked = false;
                for (int y = 0; y < page.height() && !previewMarked; ++y)
                    for (int x = 0; x < page.width() && !previewMarked; ++x)
                        previewMarked = page.pixelColor(x, y).red() > 200 && page.pixelColor(x, y).green() < 100;
                test::press(*preview, QStringLiteral("FCommand1"));
            }
        });
    }
    void showDialog() { VaroltoBase::showLabelDialog(QStringLiteral("Articoli")); }

    QString text(const QString& name) const { return dialog_->findChild<QWidget*>(name)->property("text").toString(); }
    void setText(const QString& name, const QString& t) { dialog_->findChild<QWidget*>(name)->setProperty("text", t); }
    void click(const QString& name) { dialog_->findChild<platform::FCommand*>(name)->click(); }
    platform::ListBox* library() const { return dialog_->findChild<platform::ListBox*>(QStringLiteral("List1")); }

    std::vector<PrintRecord> pictures() const { return platform::printer().recorded(PrintRecord::Kind::Picture); }

    LabelFrm* dialog_ = nullptr;
    std::optional<test::ModalAnswers> answers_;
    QString previewCount;
    qsizetype previewLabels = -1;
    bool previewMarked = false;
};

TEST_F(LabelSheetTest, BarcodePictures)
{
    const struct {
        int symbology;
        QString value;
        bool picture;
    } cases[] = {
        {10, "590123412345", true},   // EAN-13 without its check digit
        {10, "5901234123457", true},  // and with it
        {10, "ABC", false},           // EAN-13 takes digits only
        {10, "5901234123450", false}, // a wrong check digit
        {8, "AR00001 l'articolo", true},
        {8, "", false},
        {-1, "AR00001", true}, // none chosen: the default, Code 128
        {99, "AR00001", true},
    };
    for (const auto& c : cases) {
        QString why;
        const QImage picture = platform::encodeBarcode(c.symbology, c.value, &why);
        EXPECT_EQ(!picture.isNull(), c.picture) << c.value << " " << why;
        if (!picture.isNull())
            EXPECT_GT(picture.width(), picture.height()) << c.value; // linear codes lie flat
        else
            EXPECT_FALSE(why.isEmpty());
    }
    const struct {
        int symbology;
        QString value, why;
    } reasons[] = {
        {10, "5901234123450", "cifra di controllo errata (è 0, dovrebbe essere 7)"},
        {10, "59012341234", "servono 12 o 13 cifre"},
        {8, "", "nessun codice da stampare"},
        {0, "12A", "il codice contiene caratteri non ammessi"},
    };
    for (const auto& c : reasons) {
        QString why;
        EXPECT_TRUE(platform::encodeBarcode(c.symbology, c.value, &why).isNull());
        EXPECT_EQ(why, c.why) << c.value;
    }
    platform::Barcode control;
    control.setSymbology(-1);
    EXPECT_EQ(control.Symbology(), platform::Barcode::DefaultSymbology);
    EXPECT_EQ(platform::Barcode::SymbologyName(8), "Code 128");
    EXPECT_EQ(platform::Barcode::SymbologyName(10), "EAN-13");
    EXPECT_EQ(platform::Barcode::SymbologyName(platform::Barcode::SymbologyCount()), "");
    EXPECT_EQ(platform::Barcode::SymbologyName(-1), "");
}

// The stored sheets printed through the dialog land where their table puts
// them on the A4 paper, millimetre for millimetre from its corner: as many
// labels across and rows down as the name says, the start row on the first
// page, the next pages from the top; every barcode whole inside its label.
TEST_F(LabelSheetTest, StoredSheetsPrintTrueToTheirTable)
{
    execute("INSERT INTO articoli (Codice, Descrizione, CBarre) VALUES ('AR00001', 'Vite', '5901234123457')");
    // A sheet of its own on the paper its name begins with.
    execute("INSERT INTO etichette (Descrizione, altezza, larghezza, [passo verticale], [passo orrizzontale], "
            "[margine superiore], [margine laterale]) VALUES ('a5 2 x 5, 70 x 40 mm', '4', '7', '0', '0', '0,5', '0,4')");
    const struct {
        int entry; // in the library's order
        const char* start;
        const char* lines;
        int across;
        std::vector<int> rowsPerPage;
        double width, height, gapAcross, gapDown, top, left; // mm, as the table gives them
    } cases[] = {
        {2, "1", "8", 3, {8}, 70, 37, 0, 0, 0.5, 0},                 // "A4 3 x 8, 70 x 37 mm": a page full
        {2, "1", "20", 3, {8, 8, 4}, 70, 37, 0, 0, 0.5, 0},          // more rows than a page holds
        {3, "9", "5", 4, {2, 3}, 48.5, 25.4, 0, 0, 21.5, 8},         // "A4 4 x 10", from the ninth row
        {0, "1", "7", 2, {7}, 99.1, 38.1, 2.5, 0, 15.1, 4.7},        // "A4 2 x 7"
        {1, "3", "6", 3, {5, 1}, 63.5, 38.1, 2.5, 0, 15.1, 7.2},     // "A4 3 x 7"
        {4, "1", "6", 2, {5, 1}, 70, 40, 0, 0, 5, 4},                // A5: 14,8 x 21 cm
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        platform::printer().clearRecorded();
        onDialog([&](LabelFrm&) {
            library()->setCurrentRow(c.entry);
            setText("Text7", c.start);
            setText("Text10", c.lines);
            click("Command2");
        });
        showDialog();
        EXPECT_TRUE(messages.empty());

        const auto drawn = pictures();
        ASSERT_FALSE(drawn.empty());
        std::vector<int> rows(size_t(drawn.back().page), 0);
        int skipped = QString::fromLatin1(c.start).toInt() - 1;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const PrintRecord& r = drawn[i];
            const int onPage = ++rows[size_t(r.page - 1)];
            const int row = (onPage - 1) / c.across + (r.page == 1 ? skipped : 0);
            const int column = (onPage - 1) % c.across;
            // The label's box on the paper, mm from its corner.
            const double left = c.left + column * (c.width + c.gapAcross), top = c.top + row * (c.height + c.gapDown);
            const double x = cm(r.x) * 10, y = cm(r.y) * 10, w = cm(r.width) * 10, h = cm(r.height) * 10;
            EXPECT_NEAR(x + w / 2, left + c.width / 2, 1e-6) << "label " << i;
            EXPECT_NEAR(y + h / 2, top + c.height / 2, 1e-6) << "label " << i;
            EXPECT_LE(w, c.width * 0.9 + 1e-6);
            EXPECT_LE(h, c.height * 0.9 + 1e-6);
            EXPECT_LE(top + c.height, 297 + 1e-6);
            EXPECT_LE(left + c.width, 210 + 1e-6);
        }
        for (int& n : rows) {
            EXPECT_EQ(n % c.across, 0);
            n /= c.across;
        }
        EXPECT_EQ(rows, c.rowsPerPage);
        EXPECT_EQ(platform::printer().recorded(PrintRecord::Kind::NewPage).size(), c.rowsPerPage.size() - 1);
        EXPECT_EQ(platform::printer().recorded(PrintRecord::Kind::EndDoc).size(), 1u);
    }
}

// The preview draws the printout's first page: the whole paper, one scale
// across and down, each barcode where the printer puts it, none over the
// next row; the page count is the printout's.
TEST_F(LabelSheetTest, PreviewIsThePrintedFirstPage)
{
    const struct {
        LabelSheet sheet;
        QString count;
    } cases[] = {
        {sheet(7, 3.7, 0, 0, 0.05, 0, 1, 20, "5901234123457"), "N. pagine: 3"},
        {sheet(4.85, 2.54, 0, 0, 2.15, 0.8, 9, 5), "N. pagine: 2"},
        {sheet(4, 4, 1, 1, 1, 1, 1, 5), "N. pagine: 1"},
    };
    auto* preview = VaroltoBase::labelPreview();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count.toStdString());
        preview->PelPreview(c.sheet);
        EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("Label1"))->text(), c.count);
        const QRectF paper = preview->previewPaper();
        EXPECT_NEAR(paper.width() / paper.height(), 21 / 29.7, 1e-9);
        const auto* box = preview->findChild<platform::PictureBox*>(QStringLiteral("Picture1"));
        EXPECT_TRUE(QRectF(0, 0, box->ScaleWidth(), box->ScaleHeight()).contains(paper));

        platform::printer().clearRecorded();
        preview->PrintLabels(c.sheet);
        std::vector<QRectF> printed;
        for (const auto& r : pictures())
            if (r.page == 1)
                printed.push_back(QRectF(cm(r.x), cm(r.y), cm(r.width), cm(r.height)));
        const auto& shown = preview->previewLabels();
        ASSERT_EQ(size_t(shown.size()), printed.size());
        const double k = paper.width() / 21;
        for (size_t i = 0; i < printed.size(); ++i) {
            const QRectF& s = shown[qsizetype(i)];
            EXPECT_NEAR((s.x() - paper.x()) / k, printed[i].x(), 1e-9);
            EXPECT_NEAR((s.y() - paper.y()) / k, printed[i].y(), 1e-9);
            EXPECT_NEAR(s.width() / k, printed[i].width(), 1e-9);
            EXPECT_NEAR(s.height() / k, printed[i].height(), 1e-9);
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(s.intersects(shown[qsizetype(j)])) << i << " over " << j;
        }
    }
}

// A sheet that its paper cannot hold, or a start row past its last row, is
// told and not laid out.
TEST_F(LabelSheetTest, SheetsThatTheirPaperCannotHold)
{
    const struct {
        LabelSheet sheet;
        QString problem;
    } cases[] = {
        {sheet(7, 3.7, 0, 0, 0.05, 0, 9, 1),
         "Il foglio A4 (21 x 29,7 cm) ha 8 righe di etichette: la riga di inizio non può essere 9."},
        {sheet(21, 4, 0, 0, 0, 0.5, 1, 1), "Le etichette non entrano nel foglio A4 (21 x 29,7 cm): controllare misure e margini."},
        {sheet(4, 21, 0, 0, 9, 0, 1, 1), "Le etichette non entrano nel foglio A4 (21 x 29,7 cm): controllare misure e margini."},
    };
    for (const auto& c : cases) {
        const auto layout = VaroltoBase::layOutLabels(c.sheet);
        EXPECT_EQ(layout.problem, c.problem);
        EXPECT_TRUE(layout.labels.isEmpty());
        platform::printer().clearRecorded();
        VaroltoBase::labelPreview()->PrintLabels(c.sheet);
        EXPECT_TRUE(platform::printer().recorded().empty());
    }
    // A sheet that fills its paper to the last tenth of a millimetre still fits.
    EXPECT_EQ(VaroltoBase::layOutLabels(sheet(7, 3.7, 0, 0, 0.1, 0, 1, 8)).down, 8);
    EXPECT_EQ(VaroltoBase::layOutLabels(sheet(7, 3.7, 0, 0, 0.15, 0, 1, 8)).down, 7);
}

// A barcode that the chosen symbology refuses, or none at all, is told
// before the preview, which marks its labels, and in place of the printout,
// naming the article, the code and why.
TEST_F(LabelSheetTest, BarcodesThatCannotBeDrawnAreTold)
{
    const QString none = "\nNessuna etichetta è stata stampata.";
    const struct {
        const char* barcode;
        int symbology;
        QString told;
    } cases[] = {
        {"5901234123450", 10,
         "Il codice a barre \"5901234123450\" dell'articolo AR00001 (Vite) non si può stampare in EAN-13: cifra di "
         "controllo errata (è 0, dovrebbe essere 7)."},
        {"VITE-1", 9,
         "Il codice a barre \"VITE-1\" dell'articolo AR00001 (Vite) non si può stampare in EAN-8: servono 7 o 8 cifre."},
        {"", 8, "L'articolo AR00001 (Vite) non ha un codice a barre."},
        {"5901234123450", 8, ""}, // Code 128 takes it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        execute("DELETE FROM articoli");
        execute(QStringLiteral("INSERT INTO articoli (Codice, Descrizione, CBarre) VALUES ('AR00001', 'Vite', '%1')")
                    .arg(QString::fromLatin1(c.barcode)));
        delete platform::SingleWindow<VaroltoBase::AArticoli>::existing();
        clearMessages();
        platform::printer().clearRecorded();
        onDialog([&](LabelFrm&) {
            dialog_->findChild<platform::FCombo*>(QStringLiteral("FCombo1"))->setListIndex(c.symbology);
            click("Command1");
            click("Command2");
        });
        showDialog();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(previewLabels, 20);
            EXPECT_EQ(pictures().size(), 20u);
            continue;
        }
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].prompt, c.told);
        EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbExclamation);
        EXPECT_EQ(messages[0].title, "Brenvik 2");
        EXPECT_EQ(messages[1].prompt, c.told + none);
        EXPECT_EQ(previewCount, "N. pagine: 1");
        EXPECT_EQ(previewLabels, 0);
        EXPECT_TRUE(previewMarked);
        EXPECT_TRUE(platform::printer().recorded().empty());
    }
}

// The dialog, its preview and its messages through the real modal loops, as
// the program runs them.
TEST_F(LabelSheetTest, PreviewAndPrintThroughTheModalLoops)
{
    execute("INSERT INTO articoli (Codice, Descrizione, CBarre) VALUES ('AR00001', 'Vite', '5901234123457')");
    QString count;
    bool previewShown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = platform::SingleWindow<LabelFrm>::existing();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        dialog->findChild<platform::ListBox*>(QStringLiteral("List1"))->setCurrentRow(2);
        dialog->findChild<QWidget*>(QStringLiteral("Text10"))->setProperty("text", QStringLiteral("20"));
        QTimer::singleShot(0, [&] {
            auto* preview = platform::SingleWindow<FInv>::existing();
            ASSERT_NE(preview, nullptr);
            previewShown = preview->isVisible();
            count = preview->findChild<QLabel*>(QStringLiteral("Label1"))->text();
            preview->findChild<platform::FCommand*>(QStringLiteral("FCommand1"))->click();
        });
        dialog->findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
        dialog->findChild<platform::FCommand*>(QStringLiteral("Command2"))->click();
        QTimer::singleShot(0, [dialog] { dialog->findChild<platform::FCommand*>(QStringLiteral("Command3"))->click(); });
    });
    showDialog();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(count, "N. pagine: 3");
    EXPECT_EQ(pictures().size(), 60u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(LabelSheetTest, OpensWithDefaultsAndClampsEveryChange)
{
    onDialog([&](LabelFrm&) {
        EXPECT_EQ(dialog_->windowTitle(), "Stampa etichette");
        const QStringList fields{"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text10"};
        QStringList values;
        for (const auto& f : fields)
            values << text(f);
        EXPECT_EQ(values, QStringList({"4", "4", "1", "1", "1", "1", "1", "5"}));
        auto* combo = dialog_->findChild<platform::FCombo*>(QStringLiteral("FCombo1"));
        EXPECT_EQ(combo->ListIndex(), 8);
        EXPECT_EQ(combo->text(), "Code 128");
        EXPECT_EQ(library()->count(), 4);
        // shown formatted while the field has no focus
        auto* height = dialog_->findChild<QLineEdit*>(QStringLiteral("Text1"));
        dialog_->findChild<QWidget*>(QStringLiteral("Text7"))->setFocus();
        EXPECT_EQ(height->displayText(), "4,0 cm");
        height->setFocus();
        EXPECT_EQ(height->displayText(), "4");

        const struct {
            const char* field;
            const char* before;
            const char* button; // "" types `typed` instead
            const char* typed;
            const char* after;
        } cases[] = {
            {"Text1", "2", "Meno", "", "4"},    {"Text2", "4", "Meno", "", "4"},
            {"Text1", "21", "Piu", "", "21"},   {"Text6", "21", "Piu", "", "21"},
            {"Text3", "0", "Meno", "", "0"},    {"Text5", "0", "Meno", "", "0"},
            {"Text7", "1", "Meno", "", "1"},    {"Text10", "1", "Meno", "", "1"},
            {"Text2", "4", "Piu", "", "4,1"},   {"Text10", "5", "Piu", "", "6"},
            {"Text10", "99", "Piu", "", "100"}, // no upper rule
            {"Text3", "0,3", "Meno", "", "0,2"}, {"Text6", "20,9", "Piu", "", "21"}, // no binary residue
            {"Text3", "2", "", "", "21"},       // emptied
            {"Text1", "5", "", "", "4"},        {"Text10", "5", "", "", "1"},
            {"Text2", "4", "", "3", "4"},       {"Text1", "4", "", "25", "21"},
            {"Text4", "1", "", "x", "21"},      {"Text7", "1", "", "123", "12"}, // two characters at most
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.before + " " + c.button + c.typed);
            const QString name = QString::fromLatin1(c.field);
            setText(name, QString::fromUtf8(c.before));
            if (*c.button) {
                click(QString::fromLatin1(c.button) + name);
            } else {
                // Typed over the whole text, or the text deleted.
                auto* w = dialog_->findChild<QWidget*>(name);
                w->setFocus();
                if (auto* masked = qobject_cast<QLineEdit*>(w)) {
                    masked->selectAll();
                } else {
                    auto* t = static_cast<platform::TextField*>(w);
                    t->setSelStart(0);
                    t->setSelLength(int(t->text().size()));
                }
                if (*c.typed)
                    drive::type(w, QString::fromUtf8(c.typed));
                else
                    drive::key(w, Qt::Key_Backspace);
            }
            EXPECT_EQ(text(name), QString::fromUtf8(c.after));
        }
    });
    showDialog();
    EXPECT_NE(dialog_, nullptr);
}

TEST_F(LabelSheetTest, NamedGeometriesAreAddedChosenAndDeleted)
{
    onDialog([&](LabelFrm&) {
        setText("Text1", "5,5");
        setText("Text2", "7");
        setText("Text3", "0,2");
        click("Command4");
        EXPECT_TRUE(dialog_->findChild<QWidget*>("Picture2")->isVisible());
        EXPECT_FALSE(dialog_->findChild<QWidget*>("Frame3")->isEnabled());
        setText("Text11", "Buste dell'ufficio");
        // Enter in the name is its "OK"
        auto* name = dialog_->findChild<platform::FText*>("Text11");
        name->setFocus();
        drive::key(name->editor(), Qt::Key_Return, "\r");
        EXPECT_FALSE(dialog_->findChild<QWidget*>("Picture2")->isVisible());
        EXPECT_TRUE(dialog_->findChild<QWidget*>("Frame3")->isEnabled());
        ASSERT_EQ(library()->count(), 5);
        EXPECT_EQ(library()->item(4)->text(), "Buste dell'ufficio");

        // A cancelled entry saves nothing.
        click("Command4");
        setText("Text11", "Niente");
        click("Command7");
        EXPECT_EQ(library()->count(), 5);

        setText("Text1", "4");
        library()->setCurrentRow(4);
        EXPECT_EQ(text("Text1"), "5,5");
        EXPECT_EQ(text("Text2"), "7");
        EXPECT_EQ(text("Text3"), "0,2");
        EXPECT_EQ(text("Text7"), "1"); // start row and count keep theirs

        // Deleting the first entry; every other one still loads its own geometry.
        library()->setCurrentRow(0);
        click("Command5");
        ASSERT_EQ(library()->count(), 4);
        EXPECT_EQ(library()->currentRow(), -1);
        library()->setCurrentRow(3);
        EXPECT_EQ(text("Text1"), "5,5");
        library()->setCurrentRow(0);
        EXPECT_EQ(text("Text2"), "6,35");

        // Nothing selected: nothing deleted.
        library()->setCurrentRow(-1);
        click("Command5");
        EXPECT_EQ(library()->count(), 4);
    });
    showDialog();
    EXPECT_EQ(value("select [altezza] from etichette where Descrizione = 'Buste dell''ufficio'"), "5,5");
    EXPECT_EQ(value("select count(*) from etichette"), "4");
    EXPECT_EQ(value("select count(*) from etichette where Descrizione like 'A4 2 x 7%'"), "0");
}

// A new entry that the database refuses (another program holding the write
// lock) is told and stays open with its name; once the lock goes, its "OK" adds it.
TEST_F(LabelSheetTest, ARefusedNewEntryStaysOpenWithItsName)
{
    bool added = false;
    onDialog([&](LabelFrm& dialog) {
        setText("Text1", "5,5");
        test::press(dialog, "Command4");
        auto* name = dialog.findChild<platform::FText*>("Text11");
        name->SetFocus();
        drive::type(name, "Buste grandi");
        auto* entry = dialog.findChild<QWidget*>("Picture2");
        {
            test::WriteLock other(mainDatabase());
            test::press(dialog, "Command6");
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].prompt.startsWith("Il database è bloccato da un altro programma")) << messages[0].prompt;
        EXPECT_TRUE(entry->isVisible());
        EXPECT_EQ(name->text(), "Buste grandi");
        EXPECT_EQ(library()->count(), 4);

        clearMessages();
        test::press(dialog, "Command6");
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(entry->isVisible());
        EXPECT_TRUE(dialog.findChild<QWidget*>("Frame3")->isEnabled());
        ASSERT_EQ(library()->count(), 5);
        EXPECT_EQ(library()->item(4)->text(), "Buste grandi");
        added = true;
    });
    showDialog();
    EXPECT_TRUE(added);
    EXPECT_EQ(value("select [altezza] from etichette where Descrizione = 'Buste grandi'"), "5,5");
}

TEST_F(LabelSheetTest, StoredHeightBelowTwoLoadsAsFour)
{
    execute("INSERT INTO etichette (Descrizione, altezza, larghezza, [passo verticale], [passo orrizzontale], "
            "[margine superiore], [margine laterale]) VALUES ('Piccole', '1,5', '30', '-1', '0,5', '2', '3')");
    onDialog([&](LabelFrm&) {
        library()->setCurrentRow(4);
        EXPECT_EQ(text("Text1"), "4");
        EXPECT_EQ(text("Text2"), "21");
        EXPECT_EQ(text("Text3"), "0");
        EXPECT_EQ(text("Text4"), "0,5");
    });
    showDialog();
}

// Opened by the host or from the customer window, the labels carry the
// barcode on the article card: the first article's when the article window
// was not open.
TEST_F(LabelSheetTest, LabelsCarryTheArticleCardBarcode)
{
    execute("INSERT INTO articoli (Codice, Descrizione, CBarre) VALUES ('AR00001', 'Vite', '5901234123457')");
    execute("INSERT INTO articoli (Codice, Descrizione, CBarre) VALUES ('AR00002', 'Dado', 'DADO-2')");
    onDialog([&](LabelFrm& d) {
        // readable by name, as the host's own code reads them
        EXPECT_EQ(d.property("RptForm").toString(), "Soci");
        EXPECT_EQ(d.property("RptID").toString(), "42");
        click("Command1"); // preview
        click("Command2"); // print
    });
    auto entry = platform::createObject(QStringLiteral("VaroltoBase.EtichetteBeni"));
    std::vector<platform::Variant> args{platform::Variant(qint32(42))};
    entry->invoke(QStringLiteral("Show"), args);
    EXPECT_EQ(previewCount, "N. pagine: 1");
    EXPECT_EQ(previewLabels, 20);
    const auto drawn = pictures();
    ASSERT_EQ(drawn.size(), 20u);
    EXPECT_EQ(drawn.front().picture, platform::encodeBarcode(8, "5901234123457"));
    // the article window stays loaded, hidden
    auto* articles = platform::SingleWindow<VaroltoBase::AArticoli>::existing();
    ASSERT_NE(articles, nullptr);
    EXPECT_FALSE(articles->isVisible());

    // From the customer window, with the article window showing the second article.
    articles->GetRecord("AR00002");
    auto customers = platform::createObject(QStringLiteral("VaroltoBase.Clienti"));
    std::vector<platform::Variant> handle{platform::Variant(qint32(0))};
    customers->invoke(QStringLiteral("Main"), handle);
    auto* window = platform::windowFromHandle(handle[0].toInt32());
    auto* command = window->findChild<platform::FCommand*>(QStringLiteral("Command4"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "Stampa etichette");
    // the filter toggle does not cover it
    EXPECT_FALSE(command->geometry().intersects(window->findChild<QWidget*>(QStringLiteral("BtnCerca"))->geometry()));
    platform::printer().clearRecorded();
    onDialog([&](LabelFrm& d) {
        EXPECT_EQ(d.RptForm, "Form2");
        click("Command2");
    });
    command->click();
    ASSERT_FALSE(pictures().empty());
    EXPECT_EQ(pictures().front().picture, platform::encodeBarcode(8, "DADO-2"));

    // The supplier window names itself "Fornitori"; the name is a property too.
    auto suppliers = platform::createObject(QStringLiteral("VaroltoBase.Fornitori"));
    suppliers->invoke(QStringLiteral("Main"), handle);
    auto* supplierCommand =
        platform::windowFromHandle(handle[0].toInt32())->findChild<platform::FCommand*>(QStringLiteral("Command4"));
    ASSERT_NE(supplierCommand, nullptr);
    QString opener;
    onDialog([&](LabelFrm& d) { opener = d.property("RptForm").toString(); });
    supplierCommand->click();
    EXPECT_EQ(opener, "Fornitori");
}

// "Stampa etichette" of the article window prints the selected article's
// barcode; with no printer configured the sheet goes to a PDF file.
TEST_F(LabelSheetTest, ArticleWindowPrintsItsArticleIntoAPdf)
{
    execute("INSERT INTO articoli (Codice, Descrizione, CBarre) VALUES ('AR00001', 'Vite', 'VITE-1')");
    execute("INSERT INTO articoli (Codice, Descrizione, CBarre) VALUES ('AR00002', 'Dado', 'DADO-2')");
    auto entry = platform::createObject(QStringLiteral("VaroltoBase.Articoli"));
    std::vector<platform::Variant> handle{platform::Variant(qint32(0))};
    entry->invoke(QStringLiteral("Main"), handle);
    auto* window = qobject_cast<VaroltoBase::AArticoli*>(platform::windowFromHandle(handle[0].toInt32()));
    ASSERT_NE(window, nullptr);
    auto* list = window->findChild<platform::ListView*>(QStringLiteral("ListView1"));
    window->findChild<platform::TabStrip*>(QStringLiteral("TabStrip1"))->selectTab(1);
    list->setSelectedItem(list->topLevelItem(1));

    onDialog([&](LabelFrm& d) {
        EXPECT_EQ(d.RptForm, "Articoli");
        click("Command2");
    });
    window->findChild<platform::FCommand*>(QStringLiteral("Command4"))->click();
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("CABarre"))->property("text").toString(), "DADO-2");
    ASSERT_EQ(pictures().size(), 20u);
    EXPECT_EQ(pictures().front().picture, platform::encodeBarcode(8, "DADO-2"));

    const QString pdf = pathOf(QStringLiteral("etichette.pdf"));
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), pdf);
    platform::printer().setRecording(false);
    window->findChild<platform::FCommand*>(QStringLiteral("Command4"))->click();
    platform::printer().setRecording(true);
    ASSERT_EQ(messages.size(), 1u); // the user learns where the sheet went
    EXPECT_EQ(messages[0].prompt, "Stampa salvata nel file:\n" + QDir::toNativeSeparators(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Image")); // the barcodes
}

// The printed file has the paper the sheet names, a page for each page of
// labels, and the barcodes drawn from the paper's corner.
TEST_F(LabelSheetTest, SheetPrintsToAPdfOfItsPaper)
{
    execute("INSERT INTO articoli (Codice, Descrizione, CBarre) VALUES ('AR00001', 'Vite', '5901234123457')");
    const QString pdf = pathOf(QStringLiteral("etichette.pdf"));
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), pdf);
    platform::printer().setRecording(false);
    onDialog([&](LabelFrm&) {
        library()->setCurrentRow(2); // "A4 3 x 8, 70 x 37 mm"
        setText("Text10", "20");
        click("Command2");
    });
    showDialog();
    platform::printer().setRecording(true);
    // The one message names the PDF that was written.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.contains(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A4 in points, whole, with no printer's margin around it.
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 59[56](\\.\\d+)? 84[12](\\.\\d+)?\\]"));
    EXPECT_EQ(QString::fromLatin1(bytes).count(mediaBox), 3);
}

// A sheet that cannot be written to its file is told as that, not as a
// fault of the printer, and leaves no file.
TEST_F(LabelSheetTest, ASheetThatCannotBeWrittenIsToldWithItsFileAndCause)
{
    execute("INSERT INTO articoli (Codice, Descrizione, CBarre) VALUES ('AR00001', 'Vite', '5901234123457')");
    const test::UnwritableFiles unwritable(folder());
    platform::printer().setRecording(false);
    for (const auto& file : unwritable.files()) {
        SCOPED_TRACE(file.what);
        test::UnwritableFiles::printTo(file.path);
        clearMessages();
        onDialog([&](LabelFrm&) {
            library()->setCurrentRow(2); // "A4 3 x 8, 70 x 37 mm"
            setText("Text10", "30");
            click("Command2");
        });
        showDialog();
        test::UnwritableFiles::expectTold(file, messages);
    }
    platform::printer().setRecording(true);
}

} // namespace
