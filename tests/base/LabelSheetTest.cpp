#include "support/Modal.h"
#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "base/articles/AArticoli.h"
#include "base/company-print/FInv.h"
#include "base/company-print/LabelFrm.h"
#include "base/parties/Form2.h"
#include "platform/barcode/Barcode.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/EditControls.h"
#include "platform/printing/Printer.h"
#include "platform/settings/Settings.h"

#include <QFile>
#include <QLabel>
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
    platform::Barcode control;
    control.setSymbology(-1);
    EXPECT_EQ(control.Symbology(), platform::Barcode::DefaultSymbology);
    EXPECT_EQ(platform::Barcode::SymbologyName(8), "Code 128");
    EXPECT_EQ(platform::Barcode::SymbologyName(10), "EAN-13");
    EXPECT_EQ(platform::Barcode::SymbologyName(platform::Barcode::SymbologyCount()), "");
    EXPECT_EQ(platform::Barcode::SymbologyName(-1), "");
}

// The printed sheet on the recorded A4 page (21 x 29.7 cm): labels per row,
// rows per page, where the first barcode of each page lies, and that every
// barcode keeps its picture's proportions.
TEST_F(LabelSheetTest, PrintedLayout)
{
    const struct {
        const char* name;
        LabelSheet sheet;
        int perRow;
        std::vector<int> rowsPerPage;
        double firstLabelTop; // cm, label top of the first row printed
    } cases[] = {
        {"4x4 with gaps and margins", sheet(4, 4, 1, 1, 1, 1, 1, 8), 4, {5, 3}, 1},
        {"start at row 3", sheet(4, 4, 1, 1, 1, 1, 3, 8), 4, {3, 5}, 11},
        {"rows filling the last page exactly", sheet(4, 4, 1, 1, 1, 1, 1, 10), 4, {5, 5}, 1},
        {"left margin ignored for the count", sheet(5, 4, 1, 0, 1, 3, 1, 1), 4, {1}, 1},
        {"label taller than the page", sheet(5, 26, 2, 1, 1, 1, 1, 3), 3, {1, 1, 1}, 1},
    };
    auto* preview = VaroltoBase::labelPreview();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::printer().clearRecorded();
        preview->barcode()->setSymbology(8);
        preview->PrintLabels(c.sheet);
        EXPECT_TRUE(messages.empty());

        const QImage picture = platform::encodeBarcode(8, c.sheet.Codice);
        const double bw = c.sheet.LWidth * 0.9;
        const double bh = bw * picture.height() / picture.width();
        const auto drawn = pictures();
        std::vector<int> rows;
        for (const auto& r : drawn) {
            if (int(rows.size()) < r.page)
                rows.resize(size_t(r.page), 0);
            ++rows[size_t(r.page - 1)];
            EXPECT_NEAR(cm(r.width), bw, 1e-9);
            EXPECT_NEAR(cm(r.height), bh, 1e-9);
        }
        for (int& n : rows) {
            EXPECT_EQ(n % c.perRow, 0);
            n /= c.perRow;
        }
        EXPECT_EQ(rows, c.rowsPerPage);
        ASSERT_FALSE(drawn.empty());
        // Barcodes centred in their labels; columns a label and a gap apart.
        const double x0 = c.sheet.LeftMargin + c.sheet.LWidth * 0.05;
        for (int i = 0; i < c.perRow; ++i)
            EXPECT_NEAR(cm(drawn[size_t(i)].x), x0 + i * (c.sheet.LWidth + c.sheet.StepV), 1e-9);
        EXPECT_NEAR(cm(drawn.front().y), c.firstLabelTop + (c.sheet.LHeight - bh) / 2, 1e-9);
        for (const auto& r : drawn)
            if (r.page > 1 && &r == &*std::find_if(drawn.begin(), drawn.end(), [&](auto& d) { return d.page == r.page; }))
                EXPECT_NEAR(cm(r.y), c.sheet.TopMargin + (c.sheet.LHeight - bh) / 2, 1e-9) << "page " << r.page;
        // One new page between pages, none after the last row.
        EXPECT_EQ(platform::printer().recorded(PrintRecord::Kind::NewPage).size(), c.rowsPerPage.size() - 1);
        EXPECT_EQ(platform::printer().recorded(PrintRecord::Kind::EndDoc).size(), 1u);
    }
}

TEST_F(LabelSheetTest, PreviewPageCount)
{
    const struct {
        const char* name;
        LabelSheet sheet;
        QString count;
        int drawn;
    } cases[] = {
        {"4x4, five rows", sheet(4, 4, 1, 1, 1, 1, 1, 5), "N. pagine: 1", 20},
        {"only the first page is drawn", sheet(4, 4, 1, 1, 1, 1, 1, 8), "N. pagine: 2", 20},
        {"14 rows of 13 estimated as one page", sheet(4, 1.5, 0.5, 1, 1, 1, 1, 14), "N. pagine: 1", 52},
        {"start 3 makes two", sheet(4, 1.5, 0.5, 1, 1, 1, 3, 14), "N. pagine: 2", 44},
        {"no row fits the page", sheet(4, 26, 2, 1, 1, 1, 1, 3), "N. pagine: 0", 4},
        {"empty value: blank labels", sheet(4, 4, 1, 1, 1, 1, 1, 5, QString()), "N. pagine: 1", 0},
    };
    auto* preview = VaroltoBase::labelPreview();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preview->PelPreview(c.sheet);
        EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("Label1"))->text(), c.count);
        EXPECT_EQ(preview->previewLabels().size(), c.drawn);
    }
    // Drawn to the scale of a 21 x 27 cm page box.
    preview->PelPreview(sheet(4, 4, 1, 1, 1, 1, 1, 1));
    const auto* box = preview->findChild<platform::PictureBox*>(QStringLiteral("Picture1"));
    const double kx = box->ScaleWidth() / 21;
    EXPECT_NEAR(preview->previewLabels().at(1).x(), (1 + 0.2 + 5) * kx, 1e-9);
    EXPECT_NEAR(preview->previewLabels().at(1).width(), 3.6 * kx, 1e-9);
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
        click("Command6");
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
    EXPECT_TRUE(messages.empty());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Image")); // the barcodes
}

} // namespace
