/*
 * Drives the company card, the letterhead dialog and the print-layout chooser through their
 * scripting entry points against a test database. It checks what those windows save, what they
 * show and the laid-out reports they hand to the preview. The fixture opens each window by
 * creating an entry object and invoking its Main with one integer argument that comes back
 * changed. Reports are captured through the preview hook and message boxes through the inherited
 * messages list. TearDown clears every hook a test sets and deletes a company window left open.
 * pdfText reads back the text Qt drew into a written PDF, so a test can check what reached the
 * file.
 */
#include "support/Modal.h"
#include "support/PdfText.h"
#include "support/SmallDisk.h"
#include "support/SuiteTest.h"
#include "support/UnwritableFiles.h"
#include "support/WidgetDriver.h"
#include "support/WriteLock.h"

#include "base/company-print/FCartaIntestata.h"
#include "base/company-print/Form1.h"
#include "base/parties/Module1.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/settings/Settings.h"
#include "platform/forms/ListView.h"
#include "platform/printing/Printer.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/ScratchFolder.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

using VaroltoBase::Form1;

namespace {

// The text drawn in a PDF that Qt wrote: its content streams name glyphs,
// which each font's ToUnicode map turns back into characters.
QString pdfText(const QString& path)
{
    // An unreadable file gives an empty string, so a caller sees missing text rather than an
    // error.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray pdf = file.readAll();
    QList<QByteArray> streams;
    qsizetype at = 0;
    // Each hit of "stream" that is the tail of "endstream" is skipped; the body of a real stream
    // runs from the end of the keyword's line to the next "endstream".
    while ((at = pdf.indexOf("stream", at)) >= 0) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
            at += 6;
            continue;
        }
        qsizetype begin = at + 6;
        // The keyword may be followed by CR LF or by a lone LF; both are stepped over so the body
        // starts at its first byte.
        if (pdf.at(begin) == '\r')
            ++begin;
        if (pdf.at(begin) == '\n')
            ++begin;
        const qsizetype end = pdf.indexOf("endstream", begin);
        // A stream without its end stops the scan, and the streams found before it are still used.
        if (end < 0)
            break;
        QByteArray data = pdf.mid(begin, end - begin);
        // The stream's dictionary is taken to start at the last "<<" before the keyword, and the
        // filter name is looked for between there and the keyword.
        const qsizetype dict = pdf.lastIndexOf("<<", at);
        if (pdf.mid(dict, at - dict).contains("FlateDecode")) {
            // qUncompress expects a 4-byte big-endian length in front of zlib data, which a PDF
            // stream does not carry, so a header naming 64 << 20 bytes is put in front of the
            // body.
            QByteArray sized(4, '\0');
            const quint32 big = 64u << 20;
            sized[0] = char(big >> 24);
            sized[1] = char(big >> 16);
            sized[2] = char(big >> 8);
            sized[3] = char(big);
            data = qUncompress(sized + data);
        }
        streams << data;
        // Resumes after the nine bytes of "endstream".
        at = end + 9;
    }
    // Glyph to character, from every ToUnicode map ("<g> <u>" pairs and
    // "<first> <last> [<u> ...]" or "<first> <last> <u>" ranges).
    QHash<uint, QChar> glyphs;
    // range takes its third part either as a bracketed array of codes or as one code. pair must
    // span the whole line, so a line with three codes never matches it and falls through to range.
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression pair(QStringLiteral("^<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*$"));
    static const QRegularExpression code(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (const QByteArray& s : streams) {
        // Only streams holding a ToUnicode map are read in this loop; content streams are read in
        // the next one.
        if (!s.contains("beginbfchar") && !s.contains("beginbfrange"))
            continue;
        for (const QString& line : QString::fromLatin1(s).split(QLatin1Char('\n'))) {
            if (auto m = pair.match(line); m.hasMatch()) {
                // A pair maps one glyph code to one character.
                glyphs.insert(m.captured(1).toUInt(nullptr, 16), QChar(m.captured(2).toUInt(nullptr, 16)));
            } else if (auto r = range.match(line); r.hasMatch()) {
                uint g = r.captured(1).toUInt(nullptr, 16);
                const uint last = r.captured(2).toUInt(nullptr, 16);
                // An array gives one character per glyph from the first code on, and stops at the
                // last code or at the array's end, whichever comes first.
                if (r.captured(3).startsWith(QLatin1Char('['))) {
                    auto it = code.globalMatch(r.captured(3));
                    while (it.hasNext() && g <= last)
                        glyphs.insert(g++, QChar(it.next().captured(1).toUInt(nullptr, 16)));
                } else {
                    // A single code starts a run that counts up with the glyphs: "<0003> <0005>
                    // <0041>" maps 3, 4 and 5 to A, B and C. mid(1).chopped(1) strips the angle
                    // brackets.
                    for (uint u = r.captured(3).mid(1).chopped(1).toUInt(nullptr, 16); g <= last; ++g, ++u)
                        glyphs.insert(g, QChar(u));
                }
            }
        }
    }
    // One line per text object.
    QString text;
    // The match is lazy, so each BT...ET pair is its own match. Inside it, only hex strings shown
    // by Tj are read.
    static const QRegularExpression block(QStringLiteral("BT(.*?)ET"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression shown(QStringLiteral("<([0-9A-Fa-f]+)>\\s*Tj"));
    for (const QByteArray& s : streams) {
        auto blocks = block.globalMatch(QString::fromLatin1(s));
        while (blocks.hasNext()) {
            auto it = shown.globalMatch(blocks.next().captured(1));
            while (it.hasNext()) {
                const QString hex = it.next().captured(1);
                // Each glyph is four hex digits, a two-byte code. A code with no map entry becomes
                // '?', and a trailing group shorter than four digits is dropped.
                for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
                    const QChar c = glyphs.value(hex.mid(i, 4).toUInt(nullptr, 16), QLatin1Char('?'));
                    text += c == QLatin1Char('\t') ? QLatin1Char(' ') : c; // Qt maps its space glyph to a tab
                }
            }
            // A newline ends every text object, even one with no Tj, so text from separate objects
            // never runs together.
            text += QLatin1Char('\n');
        }
    }
    return text;
}

class CompanyPrintTest : public test::DatabaseTest {
protected:
    // The hooks are set through free functions and outlive a test unless cleared here. The company
    // window is held as a single instance, and deleting it keeps the next test from finding it.
    void TearDown() override
    {
        platform::setModalHook(nullptr);
        platform::setReportPreviewHook(nullptr);
        delete platform::SingleWindow<Form1>::existing();
        DatabaseTest::TearDown();
    }

    // Main receives 0 and leaves a window handle in the same argument, which is turned back into
    // the Form1 it opened. A null result fails the test but is still returned, so callers assert
    // before use.
    Form1* openCompany()
    {
        auto entry = platform::createObject(QStringLiteral("VaroltoBase.Azienda"));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        auto* w = qobject_cast<Form1*>(platform::windowFromHandle(args[0].toInt32()));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The name must be that of an FText on the window, because the lookup result is used without a
    // null check; setField has the same rule.
    static QString field(QWidget* w, const char* name)
    {
        return w->findChild<platform::FText*>(QString::fromLatin1(name))->text();
    }
    static void setField(QWidget* w, const char* name, const QString& text)
    {
        w->findChild<platform::FText*>(QString::fromLatin1(name))->setText(text);
    }

    // A picture file of a size in the test's folder.
    QString picture(const QString& name, int width, int height)
    {
        // QImage::save picks the format from the file name's extension, so "logo.png" is written
        // as PNG. Only the size matters to the tests, which check where and how large the picture
        // is drawn.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString path = pathOf(name);
        image.save(path);
        return path;
    }

    // Runs an entry class whose Main shows a dialog modally.
    qint32 runModal(const QString& progId, std::function<void(platform::Form&)> act)
    {
        // ModalAnswers runs act on the dialog Main shows and must outlive the call to Main, which
        // this local object does. The argument goes in as 77, and the value Main leaves in it is
        // returned; the letterhead test expects 0.
        test::ModalAnswers answers(std::move(act));
        auto entry = platform::createObject(progId);
        std::vector<platform::Variant> args{platform::Variant(qint32(77))};
        entry->invoke(QStringLiteral("Main"), args);
        return args[0].toInt32();
    }

    // The letterhead of the first layout, as "OK" of its dialog hands it to
    // the preview.
    std::vector<platform::LaidOutReport> letterheads()
    {
        std::vector<platform::LaidOutReport> shown;
        // Command1 prints and fills shown through the hook, and Command2 closes the dialog so Main
        // returns. The hook is cleared before shown goes out of scope, because the lambda refers
        // to it.
        platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { shown.push_back(r); });
        runModal("VaroltoBase.CartaIntestata", [&](platform::Form& w) {
            w.findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
            w.findChild<platform::FCommand*>(QStringLiteral("Command2"))->click();
        });
        platform::setReportPreviewHook(nullptr);
        return shown;
    }

    static QStringList listed(const platform::Form& w)
    {
        QStringList out;
        // Reads column 0 of each top-level row in list order; callers sort the result when order
        // is not under test.
        auto* list = w.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }
};

// kFields, kLimits and kColumns are parallel, with 20 entries each: the control name, its
// MaxLength and the Azienda column it is saved to share one index.
const char* const kFields[] = {"RagioneSociale", "Titolare", "Indirizzo", "NCivico", "CAP", "Comune", "Nazione",
                               "Telefono", "Telefono2", "Fax", "Cellulare", "Email", "PaginaWeb", "CodiceFiscale",
                               "PartitaIva", "NTribunale", "TribunaleDi", "NCCIAA", "CapitaleSociale", "LogoAziendale"};
const int kLimits[] = {250, 45, 45, 5, 10, 45, 45, 45, 45, 45, 45, 45, 45, 18, 13, 30, 45, 30, 45, 250};
const char* const kColumns[] = {"[Ragione sociale]", "titolare", "Indirizzo", "ncivico", "cap", "comune",
                                "Nazione", "Telefono", "Telefono2", "Fax", "Cellulare", "[E-mail]", "[Pagina Web]",
                                "[Codice fiscale]", "[Partita iva]", "[numero iscrizione tribunale]",
                                "[tribunale di]", "[numero di iscrizione alla cciaa]", "[capitale sociale]",
                                "[logo aziendale]"};

TEST_F(CompanyPrintTest, CompanyCardRoundTrip)
{
    // A row must exist before the card is opened, because without one the save is refused, as the
    // next test shows.
    execute("INSERT INTO Azienda ([Ragione sociale]) VALUES ('')");
    Form1* w = openCompany();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Azienda");
    // Every field takes its longest text, typed; a key more is dropped.
    QStringList typed;
    for (size_t i = 0; i < std::size(kFields); ++i) {
        auto* f = w->findChild<platform::FText*>(QString::fromLatin1(kFields[i]));
        ASSERT_NE(f, nullptr) << kFields[i];
        EXPECT_EQ(f->MaxLength(), kLimits[i]) << kFields[i];
        // Each text starts with a quote and accented letters and is padded with 'x' up to the
        // limit. For NCivico, i = 3 gives "L'àè3", already 5 characters, so nothing is added and
        // the typed 'y' is the sixth key.
        QString text = QStringLiteral("L'àè%1").arg(i);
        text += QString(kLimits[i] - text.size(), QLatin1Char('x'));
        f->SetFocus();
        // Index 19 is LogoAziendale; it is left empty and gets no typing.
        if (i == 19)
            text = QString(); // no logo
        else
            drive::type(f, text + QStringLiteral("y"));
        EXPECT_EQ(f->text(), text) << kFields[i];
        typed << text;
    }
    // Command1 saves and unloads the window; no message may appear.
    w->findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(w->isUnloaded());
    // Each column is read back with the text as typed, the quote and accents included.
    for (size_t i = 0; i < std::size(kFields); ++i)
        EXPECT_EQ(value(QStringLiteral("select %1 from Azienda").arg(QString::fromLatin1(kColumns[i]))), typed[int(i)])
            << kColumns[i];

    // Read back by the next opening.
    w = openCompany();
    for (size_t i = 0; i < std::size(kFields); ++i)
        EXPECT_EQ(field(w, kFields[i]), typed[int(i)]);
    // Once the window opens, the HelpFile setting points into the Guida subfolder of the test
    // folder.
    EXPECT_EQ(platform::GetSetting("Telvano", "Generale", "HelpFile"),
              "mk:@MSITStore:" + folder() + "/Guida/Guida.chm::/AAssociazione.htm");
    // "Chiudi" drops what was typed.
    setField(w, "Titolare", "Nessuno");
    w->findChild<platform::FCommand*>(QStringLiteral("Command2"))->click();
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(value("select titolare from Azienda"), typed[1]);
}

TEST_F(CompanyPrintTest, WithoutTheRowNothingIsSavedAndTheWindowStays)
{
    // No Azienda row exists here, so the card opens with empty fields.
    Form1* w = openCompany();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(field(w, "RagioneSociale"), "");
    setField(w, "RagioneSociale", "Ditta");
    w->findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
    // The refused save shows exactly one critical box, keeps the window loaded and inserts
    // nothing.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "I dati non sono stati salvati.");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    EXPECT_EQ(messages[0].title, "Brenvik 2");
    EXPECT_FALSE(w->isUnloaded());
    EXPECT_EQ(value("select count(*) from Azienda"), "0");
}

// Another program holding the write lock past the wait: "OK" tells the
// refusal and the card stays open as typed; once the lock is gone, "OK" saves.
TEST_F(CompanyPrintTest, ARefusedSaveKeepsTheCardOpenAsTyped)
{
    execute("INSERT INTO Azienda ([Ragione sociale], comune) VALUES ('Vecchia', 'Cesena')");
    Form1* w = openCompany();
    ASSERT_NE(w, nullptr);
    const std::pair<const char*, QString> typed[] = {
        {"RagioneSociale", "Officina Bassi"}, {"Comune", "Forlì"}, {"PartitaIva", "01234567890"}};
    for (const auto& [name, text] : typed) {
        auto* f = w->findChild<platform::FText*>(QString::fromLatin1(name));
        f->SetFocus();
        // The whole old text is selected before typing, so the typed text replaces the stored
        // value instead of being added to it.
        f->setSelStart(0);
        f->setSelLength(int(f->text().size()));
        drive::type(f, text);
    }
    {
        // The lock lives only in this block, so it is held during the first click and released
        // before the second one.
        test::WriteLock other(mainDatabase());
        w->findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith("Il database è bloccato da un altro programma")) << messages[0].prompt;
    EXPECT_FALSE(w->isUnloaded());
    for (const auto& [name, text] : typed)
        EXPECT_EQ(field(w, name), text) << name;
    // The table still holds the old values, and Partita iva reads back as an empty string.
    EXPECT_EQ(rows("select [Ragione sociale], comune, [Partita iva] from Azienda"),
              (QList<QStringList>{{"Vecchia", "Cesena", ""}}));

    // messages is cleared so that the second save's check sees only its own output.
    clearMessages();
    w->findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(rows("select [Ragione sociale], comune, [Partita iva] from Azienda"),
              (QList<QStringList>{{"Officina Bassi", "Forlì", "01234567890"}}));
}

TEST_F(CompanyPrintTest, TheUpdateRewritesEveryRow)
{
    execute("INSERT INTO Azienda ([Ragione sociale]) VALUES ('Prima')");
    execute("INSERT INTO Azienda ([Ragione sociale]) VALUES ('Seconda')");
    Form1* w = openCompany();
    // The card shows the first row inserted.
    EXPECT_EQ(field(w, "RagioneSociale"), "Prima");
    setField(w, "Comune", "Forlì");
    w->findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
    // The save writes the card's values to every row, so the second row loses its own name as
    // well.
    EXPECT_EQ(rows("select [Ragione sociale], comune from Azienda order by ID"),
              QList<QStringList>({{"Prima", "Forlì"}, {"Prima", "Forlì"}}));
}

TEST_F(CompanyPrintTest, FitLogoKeepsTheProportionsInsideTheBox)
{
    // The cases expect each picture scaled by the smaller of box/picture across and down, then
    // centred on the other axis. For 400 x 300, 4575/400 = 11.4375 and 3375/300 = 11.25, so 11.25
    // gives 4500 x 3375 at x = (4575 - 4500) / 2 = 37.5.
    const QSizeF box(4575, 3375);
    const struct {
        const char* name;
        QSizeF picture;
        QRectF placed;
    } cases[] = {
        {"4:3 fills the height", {400, 300}, {37.5, 0, 4500, 3375}},
        {"square", {128, 128}, {600, 0, 3375, 3375}},
        {"3:1 fills the width", {300, 100}, {0, 925, 4575, 1525}},
        {"equal shares: the width", {4575 * 2, 3375 * 2}, {0, 0, 4575, 3375}},
        {"smaller than the box grows", {30, 10}, {0, 925, 4575, 1525}},
        {"no picture", {0, 0}, {}},
    };
    // For 300 x 100, 4575/300 = 15.25 is the smaller factor, giving 4575 x 1525 at y = (3375 -
    // 1525) / 2 = 925. For 30 x 10 the factor is 152.5, which gives the same rect, and a 0 x 0
    // picture gives an empty rect.
    for (const auto& c : cases) {
        const QRectF r = VaroltoBase::FitLogo(box, c.picture);
        // A small tolerance is used because the expected values come from divisions.
        EXPECT_NEAR(r.x(), c.placed.x(), 1e-9) << c.name;
        EXPECT_NEAR(r.y(), c.placed.y(), 1e-9) << c.name;
        EXPECT_NEAR(r.width(), c.placed.width(), 1e-9) << c.name;
        EXPECT_NEAR(r.height(), c.placed.height(), 1e-9) << c.name;
    }
}

TEST_F(CompanyPrintTest, LogoIsFittedAndAMissingOneIsReported)
{
    const QString logo = picture("logo.png", 400, 300);
    execute("INSERT INTO Azienda ([Ragione sociale], [logo aziendale]) VALUES ('Ditta', '" + logo + "')");
    Form1* w = openCompany();
    w->show();
    EXPECT_TRUE(messages.empty());
    auto* img = w->findChild<QWidget*>(QStringLiteral("LogoImg"));
    auto* box = w->findChild<QWidget*>(QStringLiteral("LogoPic"));
    // When the window is shown, the 4:3 picture fills the box's height, is four thirds of it
    // across, and is centred horizontally.
    EXPECT_EQ(img->height(), box->height());
    EXPECT_NEAR(img->width(), box->height() * 4.0 / 3.0, 1);
    EXPECT_NEAR(img->x(), (box->width() - img->width()) / 2.0, 1);

    // A path typed by hand shows at the next resize, without a message.
    setField(w, "LogoAziendale", picture("alto.png", 100, 300));
    // A resize is what makes the window refit the picture from the typed path. alto.png is 100 x
    // 300, so its width comes out at a third of the box height.
    w->resize(w->width() + 60, w->height() + 40);
    EXPECT_EQ(img->height(), box->height());
    EXPECT_NEAR(img->width(), box->height() / 3.0, 1);
    // A missing file met at a resize is passed over without a message.
    setField(w, "LogoAziendale", pathOf("manca.png"));
    w->resize(w->width() + 60, w->height() + 40);
    EXPECT_TRUE(messages.empty());

    // "...": a cancelled dialog changes nothing; a file that is no picture
    // keeps the picture shown, and its path is taken.
    QString answer;
    // The hook returns answer, and an empty answer stands for a cancelled dialog, so the first
    // click leaves the field at logo.
    platform::setFileDialogHook([&](const platform::FileDialogRequest& r) {
        EXPECT_EQ(r.filter, "Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif");
        return answer;
    });
    auto* browse = w->findChild<platform::FCommand*>(QStringLiteral("Command3"));
    setField(w, "LogoAziendale", logo);
    browse->click();
    EXPECT_EQ(field(w, "LogoAziendale"), logo);
    // largo.png is 300 x 100, so the width now fills the box and the height is a third of it.
    answer = picture("largo.png", 300, 100);
    browse->click();
    EXPECT_EQ(field(w, "LogoAziendale"), answer);
    EXPECT_EQ(img->width(), box->width());
    EXPECT_NEAR(img->height(), box->width() / 3.0, 1);
    QFile text(pathOf("nota.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("testo");
    text.close();
    answer = pathOf("nota.txt");
    browse->click();
    // The path of the text file is taken while the picture shown stays the previous one.
    EXPECT_EQ(field(w, "LogoAziendale"), answer);
    EXPECT_EQ(img->width(), box->width());
    EXPECT_TRUE(messages.empty());
    platform::setFileDialogHook(nullptr);
    // The window is deleted so that the next openCompany builds a new one, which loads the stored
    // path at opening; a missing file is reported at that point.
    delete w;

    execute("UPDATE Azienda SET [logo aziendale] = '" + pathOf("manca.png") + "'");
    w = openCompany();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.contains("manca.png")) << messages[0].prompt;
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    EXPECT_EQ(messages[0].title, "Brenvik 2");
}

TEST_F(CompanyPrintTest, LetterheadPlacesTheChosenLayout)
{
    const QString logo = picture("logo.png", 200, 100);
    // The doubled quote is SQL escaping; the name reads back as "L'Officina di Forlì".
    execute("INSERT INTO Azienda ([Ragione sociale], Indirizzo, ncivico, Nazione, Fax, [logo aziendale]) VALUES "
            "('L''Officina di Forlì', 'Via Roma 1', 'FC', 'Italia', '0543 1', '" + logo + "')");
    // Each row holds documento, Descrizione, Campo and four sizes as text, and decimals are
    // written with a comma, as in "12,5".
    const char* rowsOfLayout[][7] = {
        {"Carta intestata", "L'intestata", "RagioneSociale", "50", "10", "40", ""},
        {"Carta intestata", "L'intestata", "Logo", "10", "5", "20", "10"},
        {"Carta intestata", "L'intestata", "Indirizzo", "x", "12,5", "30", "99"}, // a left that is no number
        {"Carta intestata", "L'intestata", "ragionesociale", "0", "0", "0", ""},  // letter case differs: ignored
        {"Carta intestata", "L'intestata", "Sconosciuto", "0", "0", "0", ""},
        {"Fattura", "L'intestata", "NCivico", "120", "-5", "10", ""}, // another document, same name: applied
        {"Fattura", "Solo fattura", "Fax", "1", "1", "1", ""},
        {"Carta intestata", "Altra", "Fax", "1", "1", "1", ""},
    };
    // Only Descrizione can hold a quote, so it alone has its quotes doubled before being spliced
    // into the statement.
    for (const auto& r : rowsOfLayout)
        execute(QStringLiteral("INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) "
                               "VALUES ('%1', '%2', '%3', '%4', '%5', '%6', '%7')")
                    .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]).replace("'", "''"), QString::fromUtf8(r[2]),
                         QString::fromUtf8(r[3]), QString::fromUtf8(r[4]), QString::fromUtf8(r[5]),
                         QString::fromUtf8(r[6])));

    std::vector<platform::LaidOutReport> shown;
    platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { shown.push_back(r); });
    // The list offers the layouts of Carta intestata plus the built-in Intestazione classica. Solo
    // fattura, which exists only under Fattura, is left out.
    const qint32 handle = runModal("VaroltoBase.CartaIntestata", [&](platform::Form& w) {
        EXPECT_EQ(w.windowTitle(), "Stampa carta intestata");
        QStringList names = listed(w);
        names.sort();
        EXPECT_EQ(names, QStringList({"Altra", "Intestazione classica", "L'intestata"}));
        auto* list = w.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        list->setSelectedItem(list->findItems("L'intestata", Qt::MatchExactly).front());
        w.findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
        // the dialog stays for another layout
        list->setSelectedItem(list->findItems("Altra", Qt::MatchExactly).front());
        w.findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
        w.findChild<platform::FCommand*>(QStringLiteral("Command2"))->click();
    });
    // Main leaves 0 in its argument once the dialog is closed.
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(messages.empty());
    // There are two prints, one for each layout chosen.
    ASSERT_EQ(shown.size(), 2u);
    const platform::LaidOutReport& r = shown[0];
    EXPECT_EQ(r.caption, "Stampa documento");
    ASSERT_EQ(r.pages.size(), 1u);
    auto item = [&](const platform::LaidOutReport& report, const char* name) -> const platform::ReportItem& {
        const auto items = report.items(QString::fromLatin1(name));
        EXPECT_EQ(items.size(), 1u) << name;
        return *items.front();
    };
    // The expected rects scale the layout's numbers by 118.97 across and 166.617 down:
    // RagioneSociale at left 50, top 10 and width 40 gives 5948.5, 1666.17 and 4758.8. Text items
    // keep the template's height of 225 or 240, while the Logo takes its height of 10 as 1666.17.
    const struct {
        const char* control;
        QRectF rect;
        const char* text;
    } placed[] = {
        {"RagioneSociale", {5948.5, 1666.17, 4758.8, 225}, "L'Officina di Forlì"},
        {"Logo", {1189.7, 833.085, 2379.4, 1666.17}, ""},
        {"Indirizzo", {2720, 2082.7125, 3569.1, 225}, "Via Roma 1"},
        {"NCivico", {14276.4, -833.085, 1189.7, 240}, "FC"},
        {"Nazione", {5214, 566, 1440, 240}, "Nazione"}, // not in the layout: as designed
        {"Fax", {2720, 1700, 1440, 240}, "Fax"},
    };
    // Indirizzo's left "x" leaves the template's 2720, but its top "12,5" still applies as 12.5 x
    // 166.617 = 2082.7125. NCivico comes from a Fattura row with the same Descrizione, taking 120
    // and -5, so its top lands at -833.085.
    for (const auto& p : placed) {
        const platform::ReportItem& it = item(r, p.control);
        EXPECT_NEAR(it.rect.x(), p.rect.x(), 1e-6) << p.control;
        EXPECT_NEAR(it.rect.y(), p.rect.y(), 1e-6) << p.control;
        EXPECT_NEAR(it.rect.width(), p.rect.width(), 1e-6) << p.control;
        EXPECT_NEAR(it.rect.height(), p.rect.height(), 1e-6) << p.control;
        EXPECT_EQ(it.text, QString::fromUtf8(p.text)) << p.control;
    }
    // The logo carries the stored file at its own 200 x 100 pixels, not scaled to its rect.
    EXPECT_EQ(item(r, "Logo").picture.size(), QSize(200, 100));
    // The second print starts from the template: the name is back at its place.
    EXPECT_NEAR(item(shown[1], "RagioneSociale").rect.x(), 2720, 1e-9);
    EXPECT_EQ(item(shown[1], "RagioneSociale").text, "Ragione Sociale");
    // Fax is laid out in Altra at left 1, so it sits at 1 x 118.97 and shows the stored number. In
    // the first print, where it was not laid out, it showed its designed text.
    EXPECT_NEAR(item(shown[1], "Fax").rect.x(), 118.97, 1e-9);
    EXPECT_EQ(item(shown[1], "Fax").text, "0543 1");

    // The first report is also written to PDF and read back through pdfText, to check that the
    // quoted, accented name reaches the file's text.
    const QString pdf = pathOf(QStringLiteral("carta.pdf"));
    r.writePdf(pdf);
    EXPECT_TRUE(pdfText(pdf).contains("L'Officina di Forlì")) << pdfText(pdf);
}

// The logo is the one part of the letterhead that may be missing: a file
// moved away or that is no picture leaves the template's placeholder, an
// empty path no picture; the sheet prints with the company's data, untold.
TEST_F(CompanyPrintTest, ALetterheadWhoseLogoCannotBeReadPrintsWithThePlaceholder)
{
    QFile noPicture(pathOf("logo.txt"));
    ASSERT_TRUE(noPicture.open(QIODevice::WriteOnly));
    noPicture.write("no picture");
    noPicture.close();
    const struct {
        const char* what;
        QString path;
        QSize picture; // 0 x 0: no picture at all
    } cases[] = {
        {"a file moved away", pathOf("spostato.png"), QSize(128, 128)},
        {"a file that is no picture", pathOf("logo.txt"), QSize(128, 128)},
        {"a folder", folder(), QSize(128, 128)},
        {"no logo", QString(), QSize(0, 0)},
        {"a picture", picture("logo.png", 60, 30), QSize(60, 30)},
    };
    execute("INSERT INTO Azienda ([Ragione sociale]) VALUES ('Ditta Srl')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Quotes in the path are doubled for SQL; the empty path of "no logo" stores an empty
        // string.
        execute("UPDATE Azienda SET [logo aziendale] = '" + QString(c.path).replace("'", "''") + "'");
        clearMessages();
        // Each case opens a fresh dialog, prints once and closes it.
        const std::vector<platform::LaidOutReport> shown = letterheads();
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].prompt).toStdString();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].texts(QStringLiteral("RagioneSociale")), QStringList{QStringLiteral("Ditta Srl")});
        const auto logo = shown[0].items(QStringLiteral("Logo"));
        ASSERT_EQ(logo.size(), 1u);
        EXPECT_EQ(logo.front()->picture.size(), c.picture);
        // For the placeholder cases, the centre pixel is checked to be white.
        if (c.picture == QSize(128, 128)) {
            EXPECT_EQ(logo.front()->picture.pixel(64, 64), qRgb(255, 255, 255));
        }
    }
}

// Printed from the preview, each element stands at its layout's millimetres
// on the paper, the one near the bottom edge too: the printer's own margins
// shift nothing.
TEST_F(CompanyPrintTest, PrintedLetterheadStandsAtItsLayoutsMillimetres)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    execute("INSERT INTO Azienda ([Ragione sociale], Telefono, Fax) VALUES ('Officina', '0543-1', '0543-2')");
    const struct {
        const char* control;
        const char* left;
        const char* top;
        const char* text;
    } placed[] = {
        {"RagioneSociale", "50", "10", "Officina"},
        {"Telefono", "3", "50", "0543-1"},
        {"Fax", "80", "97,5", "0543-2"},
    };
    // Each element gets a width of 15 and no height.
    for (const auto& p : placed)
        execute(QStringLiteral("INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width]) VALUES "
                               "('Carta intestata', 'Prova', '%1', '%2', '%3', '15')")
                    .arg(QString::fromLatin1(p.control), QString::fromLatin1(p.left), QString::fromLatin1(p.top)));
    std::vector<platform::LaidOutReport> shown;
    platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { shown.push_back(r); });
    runModal("VaroltoBase.CartaIntestata", [&](platform::Form& w) {
        auto* list = w.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        list->setSelectedItem(list->findItems("Prova", Qt::MatchExactly).front());
        w.findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
        w.findChild<platform::FCommand*>(QStringLiteral("Command2"))->click();
    });
    ASSERT_EQ(shown.size(), 1u);
    platform::ReportPreview preview(shown[0]);
    const QString file =
        test::printToPdf(folder(), [&] { preview.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click(); });
    EXPECT_TRUE(messages.empty());
    const auto words = test::pdfWords(file);
    // PDF coordinates are points, 72 to the inch, and report rects are twips, 1440 to the inch.
    // Both are turned into millimetres and compared within 1 mm.
    const double mmPerTwip = 25.4 / 1440, mmPerPoint = 25.4 / 72;
    for (const auto& p : placed) {
        SCOPED_TRACE(p.control);
        const auto items = shown[0].items(QString::fromLatin1(p.control));
        ASSERT_EQ(items.size(), 1u);
        auto word = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == p.text; });
        ASSERT_NE(word, words.end());
        // The page must be A4, 210 x 297 mm.
        EXPECT_NEAR(word->pageWidth * mmPerPoint, 210, 1);
        EXPECT_NEAR(word->pageHeight * mmPerPoint, 297, 1);
        EXPECT_NEAR(word->left * mmPerPoint, items.front()->rect.left() * mmPerTwip, 1);
        EXPECT_NEAR(word->top * mmPerPoint, items.front()->rect.top() * mmPerTwip, 1);
    }
}

TEST_F(CompanyPrintTest, EnterPressesOKInTheLetterheadAndLayoutDialogs)
{
    execute("INSERT INTO Azienda ([Ragione sociale]) VALUES ('Ditta Srl')");
    std::vector<platform::LaidOutReport> shown;
    platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { shown.push_back(r); });
    runModal("VaroltoBase.CartaIntestata", [&](platform::Form& w) {
        auto* list = w.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        // The window is activated and the list focused, so Return goes through the dialog's own
        // key handling. Here Return prints once and leaves the dialog open, so Command2 still has
        // to close it.
        drive::activate(&w);
        list->setFocus();
        drive::key(list, Qt::Key_Return, "\r");
        EXPECT_EQ(shown.size(), 1u);
        test::press(w, QStringLiteral("Command2"));
    });
    EXPECT_EQ(shown.size(), 1u);
    bool closedByEnter = false;
    runModal("VaroltoBase.GestioneStampe", [&](platform::Form& w) {
        auto* list = w.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        drive::activate(&w);
        list->setFocus();
        // In the chooser, Return closes the dialog, which shows as the form no longer being
        // visible while the answer runs.
        drive::key(list, Qt::Key_Return, "\r");
        closedByEnter = !w.isVisible();
    });
    EXPECT_TRUE(closedByEnter);
}

TEST_F(CompanyPrintTest, LetterheadOutOfTheBoxAndWithoutScratchTable)
{
    execute("INSERT INTO Azienda ([Ragione sociale], Telefono) VALUES ('Ditta Srl', '0543 2')");
    std::vector<platform::LaidOutReport> shown;
    platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { shown.push_back(r); });
    runModal("VaroltoBase.CartaIntestata", [&](platform::Form& w) {
        // With no stampa rows, the list holds only the built-in layout.
        EXPECT_EQ(listed(w), QStringList({"Intestazione classica"}));
        w.findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
        // the scratch database gone: every refresh fails
        QFile::remove(scratchDatabase());
        QFile broken(scratchDatabase());
        broken.open(QIODevice::WriteOnly);
        broken.write("not a database");
        broken.close();
        // The second print fails. It gives one critical message and no second preview, and the
        // button stays enabled for another try.
        w.findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
        EXPECT_TRUE(w.findChild<platform::FCommand*>(QStringLiteral("Command1"))->isEnabled());
        w.findChild<platform::FCommand*>(QStringLiteral("Command2"))->click();
    });
    ASSERT_EQ(shown.size(), 1u);
    const auto name = shown[0].items("RagioneSociale");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name.front()->text, "Ditta Srl");
    // The name stands at the built-in layout's left of 25: 25 x 11897 / 100 = 2974.25.
    EXPECT_NEAR(name.front()->rect.x(), 25 * 11897 / 100.0, 1e-9);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    EXPECT_EQ(messages[0].title, "Brenvik 2");
}

// Without the company's data there is nothing to head the paper with: the
// letterhead says so, in a message box of its own, and shows no preview.
TEST_F(CompanyPrintTest, LetterheadWithoutTheCompanyRecordSaysSo)
{
    std::vector<platform::LaidOutReport> shown;
    platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { shown.push_back(r); });
    QString told;
    runModal("VaroltoBase.CartaIntestata", [&](platform::Form& w) {
        // answerRealMessageBox answers a box that is actually shown and returns its text. messages
        // staying empty below checks that this box does not go through the recorded messages.
        told = answerRealMessageBox([&] { test::press(w, QStringLiteral("Command1")); });
        w.findChild<platform::FCommand*>(QStringLiteral("Command2"))->click();
    });
    platform::setReportPreviewHook(nullptr);
    EXPECT_EQ(told, "Mancano i dati dell'azienda: la carta intestata non è stata stampata. Inserirli in \"Azienda\" "
                    "e riprovare.");
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(messages.empty());
}

// The letterhead with the temporary folder on a disk nearly full: a scratch
// that cannot be written is told once, with its folder and the cause, and
// nothing is shown; neither an older letterhead left in it.
TEST_F(CompanyPrintTest, ALetterheadWhoseScratchFolderIsFullIsToldOnceWithTheFolder)
{
    // A 512 KB disk is mounted for the scratch folder; where that cannot be done, the test is
    // skipped.
    test::SmallDisk disk(512);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const test::ScratchIn scratch(disk.path());
    ASSERT_TRUE(scratch.made());
    const QString told = QStringLiteral("Impossibile preparare la stampa: non è stato possibile scrivere nella cartella "
                                        "di lavoro %1 (disco pieno). Liberare spazio nella cartella temporanea e riprovare.")
                             .arg(platform::scratchFolder());
    execute("INSERT INTO Azienda ([Ragione sociale], Telefono) VALUES ('Ditta Srl', '0543 2')");
    std::vector<platform::LaidOutReport> shown;
    platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { shown.push_back(r); });
    runModal("VaroltoBase.CartaIntestata", [&](platform::Form& w) {
        auto print = [&] { w.findChild<platform::FCommand*>(QStringLiteral("Command1"))->click(); };
        // The first pass prints into an empty scratch folder. The second pass first prints with
        // 256 KB free and then renames the company, so a letterhead left in the scratch would show
        // the old name.
        for (const bool printed : {false, true}) {
            for (const int kilobytes : {0, 4, 8, 12, 20, 28, 40, 48, 56}) {
                SCOPED_TRACE(QStringLiteral("%1 KB free, %2").arg(kilobytes).arg(printed ? "after a letterhead" : "first"));
                test::ScratchIn::renew(printed);
                if (printed) {
                    ASSERT_TRUE(disk.leaveFree(256));
                    print();
                    execute("UPDATE Azienda SET [Ragione sociale] = 'Ditta Nuova Srl'");
                }
                ASSERT_TRUE(disk.leaveFree(kilobytes)) << disk.freeKilobytes();
                shown.clear();
                clearMessages();
                print();
                // Each print must end in exactly one outcome, a preview or one message, never both
                // and never neither; with 0 KB free it must be the message.
                EXPECT_EQ(shown.size() + messages.size(), 1u) << "shown " << shown.size();
                if (kilobytes == 0) {
                    EXPECT_EQ(messages.size(), 1u);
                }
                if (!messages.empty()) {
                    // told before the printout starts, or as the printout that was not made
                    EXPECT_TRUE(messages[0].prompt == told
                                || messages[0].prompt == "Impossibile stampare la carta intestata:\n" + told)
                        << messages[0].prompt.toStdString();
                }
                // never an older letterhead left in the scratch
                for (const auto& r : shown)
                    EXPECT_EQ(r.texts(QStringLiteral("RagioneSociale")),
                              QStringList{printed ? QStringLiteral("Ditta Nuova Srl") : QStringLiteral("Ditta Srl")});
                // The name is restored so that every step prints the same data.
                execute("UPDATE Azienda SET [Ragione sociale] = 'Ditta Srl'");
            }
        }
        w.findChild<platform::FCommand*>(QStringLiteral("Command2"))->click();
    });
    platform::setReportPreviewHook(nullptr);
}

TEST_F(CompanyPrintTest, ChooserListsTheLayoutsOfTheDocumentKind)
{
    // Modello A has two rows and is listed once. Modello C, whose documento is NULL rather than an
    // empty string, is not listed.
    execute("INSERT INTO stampa (documento, Descrizione, Campo) VALUES ('', 'Modello A', 'Logo')");
    execute("INSERT INTO stampa (documento, Descrizione, Campo) VALUES ('', 'Modello A', 'Fax')");
    execute("INSERT INTO stampa (documento, Descrizione, Campo) VALUES ('', 'Modello B', 'Fax')");
    execute("INSERT INTO stampa (documento, Descrizione, Campo) VALUES (NULL, 'Modello C', 'Fax')");
    // A background that cannot be read is left out.
    QFile bad(pathOf("sfondo.png"));
    bad.open(QIODevice::WriteOnly);
    bad.write("no picture");
    bad.close();
    // The Sfondo setting points to a file that is no picture, yet the chooser still opens with no
    // message.
    platform::SaveSetting("Telvano", "Generale", "Sfondo", pathOf("sfondo.png"));
    bool shown = false;
    const qint32 handle = runModal("VaroltoBase.GestioneStampe", [&](platform::Form& w) {
        shown = true;
        EXPECT_EQ(w.windowTitle(), "Modelli di stampa");
        QStringList names = listed(w);
        names.sort();
        EXPECT_EQ(names, QStringList({"Modello A", "Modello B"}));
        auto* list = w.findChild<platform::ListView*>(QStringLiteral("ListView1"));
        EXPECT_EQ(list->headerItem()->text(0), "Descrizione");
        // The single column takes half the list's width.
        EXPECT_EQ(list->columnWidth(0), list->width() / 2);
        w.findChild<platform::FCommand*>(QStringLiteral("Command1"))->click();
        EXPECT_TRUE(w.isUnloaded());
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(messages.empty());

    // Without a database the chooser does not show, and Main reports why.
    QFile::remove(mainDatabase());
    shown = false;
    EXPECT_THROW(runModal("VaroltoBase.GestioneStampe", [&](platform::Form&) { shown = true; }),
                 platform::RuntimeError);
    EXPECT_FALSE(shown);
}

// A letterhead that cannot be written, printed or exported from its
// preview, is told in Italian with the file and the cause, and leaves no file.
TEST_F(CompanyPrintTest, ALetterheadThatCannotBeWrittenIsToldWithItsFileAndCause)
{
    execute("INSERT INTO Azienda ([Ragione sociale], Telefono) VALUES ('Ditta Srl', '0543 2')");
    const std::vector<platform::LaidOutReport> shown = letterheads();
    ASSERT_EQ(shown.size(), 1u);
    clearMessages();
    platform::ReportPreview preview(shown[0]);
    // Each path of UnwritableFiles is used first as the print target and then, unless it is a
    // device, as the export path returned by the file dialog. Recording is turned off for the loop
    // and turned back on after it.
    const test::UnwritableFiles unwritable(folder());
    platform::printer().setRecording(false);
    for (const auto& file : unwritable.files()) {
        SCOPED_TRACE(file.what);
        test::UnwritableFiles::printTo(file.path);
        clearMessages();
        preview.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        test::UnwritableFiles::expectTold(file, messages);
        if (file.device)
            continue; // the export names its file .pdf
        platform::setFileDialogHook([&](const platform::FileDialogRequest&) { return file.path; });
        clearMessages();
        preview.findChild<QPushButton*>(QStringLiteral("cmdPdf"))->click();
        platform::setFileDialogHook(nullptr);
        test::UnwritableFiles::expectTold(file, messages);
    }
    platform::printer().setRecording(true);
    // Opening /dev/full succeeds but every write fails for lack of space, so writePdf must throw.
    // The check runs only where that device exists.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        QString told;
        try {
            shown[0].writePdf(QStringLiteral("/dev/full"));
        } catch (const platform::RuntimeError& e) {
            told = e.description();
        }
        EXPECT_EQ(told, "La stampa non è stata salvata nel file /dev/full: disco pieno");
    }
}

// Every value of the letterhead prints whole in the classic layout, a long
// one too: its box widens into the room beside it or its text prints
// smaller, never cut to the box's first line.
TEST_F(CompanyPrintTest, EveryValueOfTheLetterheadPrintsWhole)
{
    // Every value is long enough that the classic layout must widen its box or print it smaller.
    execute(QString::fromUtf8(
        "INSERT INTO Azienda ([Ragione sociale], Indirizzo, NCivico, Nazione, Telefono, Fax, [Partita iva], "
        "[Codice fiscale], [Capitale sociale], [Numero di iscrizione alla CCIAA]) VALUES ("
        "'Pasticceria Artigianale D''Àngelo di Lucà Nicolò & Figli S.n.c. Laboratorio e Punto Vendita', "
        "'Via dei Mille angolo Piazzale della Vittoria', '123/B scala C interno 14', 'Repubblica di San Marino', "
        "'0543 123456 / 0543 654321 / 335 1234567', '0543 765432 / 0543 234567 / 0543 111111', "
        "'IT01234567890 / SM 12345', 'DNGLCN70A01D704X / 01234567890', "
        "'Euro 1.234.567,89 interamente versato al 31/12/2025', "
        "'Numero di iscrizione alla C.C.I.A.A. di Forlì-Cesena FC-123456 del 12/03/1998')"));
    const std::vector<platform::LaidOutReport> shown = letterheads();
    ASSERT_EQ(shown.size(), 1u);
    int texts = 0;
    for (const platform::ReportItem& it : shown[0].pages[0].items) {
        if (it.kind != platform::ReportItem::Kind::Text)
            continue;
        SCOPED_TRACE(it.control.toStdString());
        ++texts;
        // Spaces are removed before comparing, because lines break at spaces. What is left must be
        // the whole text, in order.
        EXPECT_EQ(it.lines.join(QString()).remove(' '), QString(it.text).remove(' '));
        const QFontMetricsF metrics(platform::reportFont(it.font));
        for (const QString& l : it.lines)
            EXPECT_LE(metrics.horizontalAdvance(l), it.rect.width() + 0.5) << l.toStdString();
        EXPECT_LE(it.rect.right(), shown[0].paperWidth);
    }
    // Ten text items are expected, as many as the columns the INSERT fills.
    EXPECT_EQ(texts, 10);
}

} // namespace
