#include "statistics/StatisticsFixture.h"

#include "platform/forms/Display.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"
#include "support/PdfText.h"
#include "support/UnwritableFiles.h"
#include "platform/settings/Settings.h"
#include "statistics/FArticoli.h"
#include "statistics/FClienti.h"
#include "statistics/FEventi.h"
#include "statistics/FFatturato.h"
#include "statistics/FTei.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextLayout>
#include <sqlite3.h>

using platform::PrintRecord;

namespace {

// The six entry classes as the host finds them.
TEST(StatisticsEntries, TheHostOffersTheSixStatistics)
{
    platform::createObject(QStringLiteral("Statistiche.Fatturato")); // loads the library
    QMap<QString, QString> offered;
    for (const auto& c : platform::registeredClasses())
        if (c.progId.startsWith("Statistiche.") && c.entry)
            offered[c.progId] = c.caption;
    const QMap<QString, QString> expected = {
        {"Statistiche.Fatturato", "Statistiche fatture"},
        {"Statistiche.Acquisti", "Statistiche acquisti"},
        {"Statistiche.Vendite", "Statistiche vendite articoli"},
        {"Statistiche.Clienti", "Statistiche vendite per Clienti"},
        {"Statistiche.PresenzaEventi", "Presenza agli eventi"},
        {"Statistiche.Tei", "Statistica soci"},
    };
    EXPECT_EQ(offered, expected);
}

// A plain cell lets a long text run into the next; a column cell keeps one blank.
TEST(ReportCells, PaddedUpToTheirWidthAndLongTextsWhole)
{
    namespace report = Statistiche::report;
    const struct {
        QString text;
        QString cell, column;
    } cases[] = {
        {"", "     ", "     "},
        {"abc", "abc  ", "abc  "},
        {"abcde", "abcde", "abcde"},
        {"abcdef", "abcdef", "abcdef "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report::cell(c.text, 5), c.cell) << c.text;
        EXPECT_EQ(report::column(c.text, 5), c.column) << c.text;
    }
}

class Windows : public test::DatabaseTest {
protected:
    void TearDown() override
    {
        for (qint32 h : handles_)
            delete platform::windowFromHandle(h);
        platform::setFileDialogHook(nullptr);
        DatabaseTest::TearDown();
    }
    platform::Form* open(const QString& progId)
    {
        auto entry = platform::createObject(progId);
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        handles_ << args[0].toInt32();
        auto* w = qobject_cast<platform::Form*>(platform::windowFromHandle(args[0].toInt32()));
        test::firstSizing(w);
        return w;
    }

private:
    QSet<qint32> handles_;
};

TEST_F(Windows, DesignOfEveryWindow)
{
    struct Case {
        const char* progId;
        const char* name;
        const char* title;
        bool printing;
        bool chart;
    };
    const Case cases[] = {
        {"Statistiche.Fatturato", "FFatturato", "Statistiche fatture", true, true},
        {"Statistiche.Acquisti", "FAcquisti", "Statistiche acquisti", true, true},
        {"Statistiche.Vendite", "FVendite", "Statistiche vendite articoli", true, true},
        {"Statistiche.Clienti", "FClienti", "Statistiche vendite per Clienti", true, true},
        {"Statistiche.PresenzaEventi", "FEventi", "Presenza agli eventi", false, true},
        {"Statistiche.Tei", "FTei", "Statistica soci", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progId);
        platform::Form* w = open(c.progId);
        EXPECT_EQ(w->objectName(), c.name);
        EXPECT_EQ(w->windowTitle(), "Statistiche fatturato");
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(w->findChild<QLabel*>("Label2")->text(), c.title);
        // print commands only in the report windows
        QWidget* toolBar = w->findChild<QWidget*>("ToolBar");
        EXPECT_EQ(toolBar->findChild<QWidget*>("FCommand1") != nullptr, c.printing);
        EXPECT_EQ(toolBar->findChild<QWidget*>("FCommand2") != nullptr, c.printing);
        EXPECT_NE(toolBar->findChild<QWidget*>("Command2"), nullptr);
        EXPECT_NE(toolBar->findChild<QWidget*>("Command3"), nullptr);
        EXPECT_EQ(w->findChild<platform::TChart*>("TChart1") != nullptr, c.chart);
        auto* text = w->findChild<platform::FText*>("Text1");
        EXPECT_EQ(text->text(), "");
        EXPECT_EQ(text->font().family(), "Lucida Console");
        // after the first rescale at the design size: the report's font 8, the chart's 7
        EXPECT_DOUBLE_EQ(platform::fontSize(text), 8);
        if (auto* chart = w->findChild<platform::TChart*>("TChart1")) {
            for (auto which : {platform::ChartText::Marks, platform::ChartText::LeftAxis,
                               platform::ChartText::BottomAxis, platform::ChartText::Legend}) {
                EXPECT_EQ(chart->fontSize(which), 7);
                EXPECT_EQ(chart->fontName(which), "Microsoft Sans Serif");
            }
            EXPECT_FALSE(chart->Series(0).Active());
        }
        // a second Main gives the same window
        const qint32 handle = platform::handleForWindow(w);
        EXPECT_EQ(platform::windowFromHandle(handle), w);
        EXPECT_EQ(open(c.progId), w);
    }
}

// A resize of a window with a long report lays out only what comes into view:
// a line laid out earlier far below keeps its layout, so the cost of a resize
// does not grow with the report.
TEST_F(Windows, ResizeLaysNoLineOfALongReportOutAgain)
{
    QStringList lines;
    for (int i = 0; i < 100000; ++i)
        lines << QString("Cliente %1").arg(i).leftJustified(40) + QString("1.234,%1").arg(i % 100, 2, 10, QChar('0'));
    const QString report = lines.join("\r\n");
    const QString wide = QString(300, 'w') + "FINE"; // wider than the box
    for (const char* progId : {"Statistiche.Clienti", "Statistiche.PresenzaEventi", "Statistiche.Tei"}) {
        SCOPED_TRACE(progId);
        platform::Form* w = open(progId);
        auto* text = w->findChild<platform::FText*>("Text1");
        text->setText(report);
        w->show();
        QApplication::processEvents();
        auto* edit = qobject_cast<QPlainTextEdit*>(text->editor());
        ASSERT_NE(edit, nullptr);
        // a line in the middle laid out, as when scrolled to
        const QTextBlock middle = edit->document()->findBlockByNumber(50000);
        edit->document()->documentLayout()->blockBoundingRect(middle);
        ASSERT_EQ(middle.layout()->lineCount(), 1);
        const QSize size = w->size();
        const int width = edit->width();
        w->resize(size + QSize(150, 10));
        QApplication::processEvents();
        ASSERT_NE(edit->width(), width);
        // no line wraps, so none is laid out again (Qt's own resize clears them)
        EXPECT_EQ(middle.layout()->lineCount(), 1);
        EXPECT_EQ(text->text(), report);

        // a line too wide for the box still wraps in it, at the box's width
        text->setText(report + "\r\n" + wide);
        QApplication::processEvents();
        w->resize(size);
        QApplication::processEvents();
        const QTextBlock last = edit->document()->lastBlock();
        edit->document()->documentLayout()->blockBoundingRect(last);
        EXPECT_GT(last.layout()->lineCount(), 1);
        EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0);
        w->hide();
    }
}

// Maximised, a report window scales its report's font before it resizes the
// box; a report's heading may be wider than the box at design size. Neither
// lays out again a line that is not shown: a line laid out earlier far below
// keeps its layout, so that a resize costs the same with any length of report.
// The lines shown are laid out at the new width, in the new font.
TEST_F(Windows, MaximiseAndRestoreLayOutOnlyTheLinesInView)
{
    for (const char* progId : {"Statistiche.Clienti", "Statistiche.Vendite"}) {
        SCOPED_TRACE(progId);
        platform::Form* w = open(progId);
        auto* text = w->findChild<platform::FText*>("Text1");
        auto* edit = qobject_cast<QPlainTextEdit*>(text->editor());
        ASSERT_NE(edit, nullptr);
        w->show();
        QApplication::processEvents();
        // a heading a few characters wider than the box
        const QFontMetricsF metrics(edit->document()->defaultFont());
        const int across = int(edit->viewport()->width() / metrics.horizontalAdvance('W'));
        QStringList lines{QString("Vendite per articolo ").leftJustified(across + 4, '-')};
        for (int i = 0; i < 100000; ++i)
            lines << QString("AR%1").arg(i, 7, 10, QChar('0')).leftJustified(40) + "1.234,50";
        text->setText(lines.join("\r\n"));
        QApplication::processEvents();
        const QTextBlock heading = edit->document()->firstBlock();
        const QTextBlock middle = edit->document()->findBlockByNumber(50000);
        QAbstractTextDocumentLayout* layout = edit->document()->documentLayout();
        layout->blockBoundingRect(middle); // as when scrolled to
        ASSERT_EQ(heading.layout()->lineCount(), 2);
        ASSERT_EQ(middle.layout()->lineCount(), 1);

        const QSize design = w->size();
        const qreal lineHeight = heading.layout()->lineAt(0).height();
        for (const QSize size : {QSize(1600, 860), design, QSize(1600, 860), design}) {
            SCOPED_TRACE(size.width());
            w->resize(size);
            QApplication::processEvents();
            const bool maximised = size != design;
            EXPECT_EQ(platform::fontSize(text) > 8, maximised);
            EXPECT_EQ(middle.layout()->lineCount(), 1);
            // the heading, shown, fits the wider box in the larger font
            EXPECT_EQ(heading.layout()->lineCount(), maximised ? 1 : 2);
            EXPECT_EQ(heading.layout()->lineAt(0).height() > lineHeight, maximised);
        }
        w->hide();
    }
}

TEST_F(Windows, TurnoverListsAndPeriodDatesAfterLoad)
{
    auto* w = qobject_cast<Statistiche::FFatturato*>(open("Statistiche.Fatturato"));
    ASSERT_EQ(w->Combo1->ListCount(), 120);
    EXPECT_EQ(w->Combo1->List(0), "1980");
    EXPECT_EQ(w->Combo1->List(119), "2099");
    EXPECT_EQ(w->Combo1->text(), QString::number(QDate::currentDate().year()));
    ASSERT_EQ(w->Combo2->ListCount(), 12);
    EXPECT_EQ(w->Combo2->List(0), "gennaio");
    EXPECT_EQ(w->Combo2->List(11), "dicembre");
    EXPECT_FALSE(w->Combo2->isVisibleTo(w));

    for (const char* progId : {"Statistiche.Acquisti", "Statistiche.Vendite", "Statistiche.Clienti"}) {
        platform::Form* f = open(progId);
        EXPECT_EQ(f->findChild<platform::DTPicker*>("DTPicker1")->Value(), QDate::currentDate());
        EXPECT_EQ(f->findChild<platform::DTPicker*>("DTPicker2")->Value(), QDate::currentDate());
    }
}

// Another program's database named as the data source: every statistic, run
// by each of its commands, says once that the file is no database of the
// suite, as the connection tells it, and lists nothing.
TEST_F(Windows, EveryStatisticTellsThatAnotherProgramsFileIsNoDatabaseOfTheSuite)
{
    const QString foreign = pathOf(QStringLiteral("ricette.db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "create table ricette (nome text); insert into ricette values ('tiramisù');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    useDataSource(foreign);
    const QString told = QStringLiteral("Il file %1 non è un database di Brenvik").arg(foreign);
    const struct {
        const char* progId;
        const char* command;
    } cases[] = {
        {"Statistiche.Fatturato", "Command1"},     {"Statistiche.Acquisti", "Command1"},
        {"Statistiche.Vendite", "Command1"},       {"Statistiche.Clienti", "Command1"},
        {"Statistiche.PresenzaEventi", "Command1"}, {"Statistiche.PresenzaEventi", "FCommand1"},
        {"Statistiche.Tei", "Command1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.progId) + " " + c.command);
        platform::Form* w = open(QString::fromLatin1(c.progId));
        clearMessages();
        w->findChild<platform::FCommand*>(QString::fromLatin1(c.command))->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].prompt.startsWith(told)) << messages[0].prompt;
        EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
        EXPECT_EQ(messages[0].title, QStringLiteral("Brenvik 2"));
        EXPECT_EQ(w->findChild<platform::FText*>("Text1")->text(), QString());
        if (auto* chart = w->findChild<platform::TChart*>("TChart1")) {
            EXPECT_EQ(chart->Series(1).Count(), 0);
        }
    }
}

TEST_F(Windows, SecondMainKeepsTheReportAndCloseStartsAfresh)
{
    auto* w = qobject_cast<Statistiche::FFatturato*>(open("Statistiche.Fatturato"));
    w->Combo1->setText("2001");
    w->Command1->click();
    const QString report = w->Text1->text();
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(open("Statistiche.Fatturato"), w);
    EXPECT_EQ(w->Text1->text(), report);
    EXPECT_EQ(w->Combo1->text(), "2001");

    w->findChild<platform::FCommand*>("Command3")->click();
    EXPECT_TRUE(w->isUnloaded());
    auto* again = qobject_cast<Statistiche::FFatturato*>(open("Statistiche.Fatturato"));
    EXPECT_EQ(again->Text1->text(), "");
    EXPECT_EQ(again->Combo1->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(again->Combo1->ListCount(), 120);
}

TEST_F(Windows, SaveAsTextWritesTheCodePageWithItsLineEnds)
{
    auto* w = qobject_cast<Statistiche::FClienti*>(open("Statistiche.Clienti"));
    QList<platform::FileDialogRequest> asked;
    QString answer = pathOf("rapporto");
    platform::setFileDialogHook([&](const platform::FileDialogRequest& r) {
        asked << r;
        return answer;
    });
    auto save = [w] { w->findChild<platform::FCommand*>("Command2")->click(); };

    w->Text1->setText(QString::fromUtf8("Totale €\r\nà è\r\n"));
    save();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].filter, "File di testo (*.txt)|*.txt");
    EXPECT_FALSE(asked[0].confirmOverwrite); // the report windows replace without a question
    EXPECT_EQ(asked[0].defaultSuffix, "txt");
    QFile file(answer + ".txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)); // a name typed without an extension gets ".txt"
    EXPECT_EQ(file.readAll(), QByteArray("Totale \x80\r\n\xE0 \xE8\r\n"));
    file.close();
    EXPECT_FALSE(QFileInfo::exists(answer));
    answer += ".txt";

    // an empty report replaces the file with one of 0 bytes
    w->Text1->setText(QString());
    save();
    EXPECT_EQ(QFileInfo(answer).size(), 0);

    // a cancelled dialog writes nothing
    w->Text1->setText("nuovo");
    answer.clear();
    save();
    EXPECT_EQ(QFileInfo(pathOf("rapporto.txt")).size(), 0);
    EXPECT_TRUE(messages.empty());

    // a file that may not be written stays as it was; one message says so
    answer = pathOf("protetto.txt");
    {
        QFile old(answer);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vecchio");
    }
    QFile::setPermissions(answer, QFileDevice::ReadOwner);
    save();
    QFile kept(answer);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "vecchio");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Impossibile salvare il file " + answer + ": permesso negato.");
    EXPECT_EQ(messages[0].title, "Brenvik 2");
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbCritical);
    QFile::setPermissions(answer, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(QDir(folder()).entryList({"*.txt.*"}, QDir::Files | QDir::Hidden).isEmpty())
        << "no temporary file left behind";

    // the event and member windows ask before they replace a file
    for (const char* progId : {"Statistiche.PresenzaEventi", "Statistiche.Tei"}) {
        asked.clear();
        answer.clear();
        open(progId)->findChild<platform::FCommand*>("Command2")->click();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].confirmOverwrite);
        EXPECT_EQ(asked[0].filter, "File di testo|*.txt");
    }
}

TEST_F(Windows, SaveAsTextStartsInTheDataFolderThenWhereTheUserSavedAndKeepsATypedExtension)
{
    auto* w = qobject_cast<Statistiche::FFatturato*>(open("Statistiche.Fatturato"));
    QString startedIn;
    QString answer;
    platform::setFileDialogHook([&](const platform::FileDialogRequest& r) {
        startedIn = r.folder;
        return answer;
    });
    auto save = [&](const QString& typed) {
        answer = typed;
        w->Text1->setText(typed);
        w->findChild<platform::FCommand*>("Command2")->click();
    };

    // first in the data folder
    save(pathOf("uno.csv"));
    EXPECT_EQ(QDir(startedIn), QDir(platform::libraryFolder()));
    QFile typed(pathOf("uno.csv"));
    ASSERT_TRUE(typed.open(QIODevice::ReadOnly)); // an extension typed stays
    EXPECT_EQ(typed.readAll(), pathOf("uno.csv").toLocal8Bit());
    EXPECT_FALSE(QFileInfo::exists(pathOf("uno.csv.txt")));

    // then in the folder of the file saved last
    ASSERT_TRUE(QDir(folder()).mkdir("Testi"));
    save(pathOf("Testi/due"));
    EXPECT_TRUE(QFileInfo::exists(pathOf("Testi/due.txt")));
    save(pathOf("tre"));
    EXPECT_EQ(QDir(startedIn), QDir(pathOf("Testi")));
}

TEST_F(Windows, PrintTextPrintsEachLineOfTheReportAsShown)
{
    auto* w = qobject_cast<Statistiche::FClienti*>(open("Statistiche.Clienti"));
    platform::Printer& p = platform::printer();
    p.clearRecorded();
    w->Text1->setText("Prima riga\r\nSeconda riga modificata\r\n");
    w->findChild<platform::FCommand*>("FCommand2")->click();
    const auto texts = p.recorded(PrintRecord::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Prima riga");
    EXPECT_EQ(texts[1].text, "Seconda riga modificata");
    EXPECT_DOUBLE_EQ(texts[0].fontSize, 8);
    EXPECT_EQ(texts[0].fontName, QFontInfo(w->Text1->font()).family()); // the box's font as it stands
    EXPECT_DOUBLE_EQ(texts[0].y, platform::TextPrintout::Margin);
    EXPECT_DOUBLE_EQ(texts[0].x, platform::TextPrintout::Margin);
    EXPECT_EQ(p.recorded(PrintRecord::Kind::EndDoc).size(), 1u);
    EXPECT_TRUE(messages.empty());

    // a long report goes on over further pages
    p.clearRecorded();
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QString("Riga %1").arg(i);
    w->Text1->setText(lines.join("\r\n"));
    w->findChild<platform::FCommand*>("FCommand2")->click();
    const auto all = p.recorded(PrintRecord::Kind::Text);
    ASSERT_EQ(all.size(), 200u);
    EXPECT_GT(all.back().page, 1);
    for (const auto& t : all)
        EXPECT_LE(t.y + p.TextHeight(), p.ScaleHeight() - platform::TextPrintout::Margin + 1);
}

// A line holding half a character (cut from elsewhere, or typed) spoils only
// its own line: every other line prints on its own, at the report's size.
TEST_F(Windows, ALineWithHalfACharacterPrintsAsALineOfItsOwn)
{
    auto* w = qobject_cast<Statistiche::FClienti*>(open("Statistiche.Clienti"));
    const QStringList lines{"Statistica acquisti", "CL00001   Ferramenta Ross" + QString(QChar(0xD83D)) + "...   3",
                            "CL00002   Rossi srl" + QString(QChar(0xDD27)) + "   4", "CL00003   Bianchi   5"};
    w->Text1->setText(lines.join("\r\n") + "\r\n");
    platform::Printer& p = platform::printer();
    p.clearRecorded();
    w->findChild<platform::FCommand*>("FCommand2")->click();
    EXPECT_TRUE(messages.empty());
    const auto texts = p.recorded(PrintRecord::Kind::Text);
    ASSERT_EQ(texts.size(), size_t(lines.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text.left(8), lines[qsizetype(i)].left(8));
        EXPECT_DOUBLE_EQ(texts[i].fontSize, 8);
    }
}

// The report prints in the box's fixed-pitch font, every amount under its
// heading, at a size at which the widest line fits the page.
TEST_F(Windows, PrintedTextKeepsItsColumnsInAFixedPitchFont)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    auto* w = qobject_cast<Statistiche::FClienti*>(open("Statistiche.Clienti"));
    const QStringList amounts{"1,00", "111.111,11", "999.999.999,99", "88,80"};
    QStringList report{"Vendite per cliente", "", QString("Cliente").leftJustified(40) + "Totale gennaio", ""};
    for (const QString& a : amounts)
        report << QString("Cliente %1").arg(a.size()).leftJustified(40) + a.rightJustified(14);
    report << QString(150, 'w') + "FINE"; // wider than a portrait page at 8 points
    w->Text1->setText(report.join("\r\n"));
    const QString file = test::printToPdf(folder(), [w] { w->findChild<platform::FCommand*>("FCommand2")->click(); });
    EXPECT_TRUE(messages.empty());
    for (const QString& font : test::pdfFonts(file)) {
        SCOPED_TRACE(font.toStdString());
        bool fixed = false;
        for (const QString& family : QFontDatabase::families())
            fixed = fixed || (QString(family).remove(' ') == font.section('-', 0, 0) && QFontDatabase::isFixedPitch(family));
        EXPECT_TRUE(fixed);
    }
    const auto words = test::pdfWords(file);
    std::vector<double> ends;
    for (const auto& word : words) {
        if (amounts.contains(word.text))
            ends.push_back(word.right);
        if (word.text.endsWith("FINE")) { // the widest line whole on one line
            EXPECT_EQ(word.text, QString(150, 'w') + "FINE");
        }
    }
    ASSERT_EQ(ends.size(), size_t(amounts.size()));
    for (double end : ends)
        EXPECT_NEAR(end, ends[0], 0.5);
}

// Without a printer the text and the chart land in PDF files, each named to
// the user.
TEST_F(Windows, PrintedTextAndChartNameTheirPdfFiles)
{
    auto* w = qobject_cast<Statistiche::FClienti*>(open("Statistiche.Clienti"));
    w->Text1->setText("Vendite per cliente\r\n");
    platform::printer().setRecording(false);
    for (const char* command : {"FCommand2", "FCommand1"}) {
        SCOPED_TRACE(command);
        const QString file = pathOf(QString::fromLatin1(command) + ".pdf");
        platform::SaveSetting("Telvano", "Stampa", "PDF", file);
        messages.clear();
        w->findChild<platform::FCommand*>(command)->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, "Stampa salvata nel file:\n" + QDir::toNativeSeparators(file));
        EXPECT_TRUE(QFile::exists(file));
    }
    platform::printer().setRecording(true);
}

// A text or a chart that cannot be written to its file is told with the
// file and the cause, not blamed on the printer, and leaves no file.
TEST_F(Windows, APrintoutThatCannotBeWrittenIsToldWithItsFileAndCause)
{
    auto* w = qobject_cast<Statistiche::FClienti*>(open("Statistiche.Clienti"));
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QString("CL%1     Cliente numero %1").arg(i, 5, 10, QLatin1Char('0'));
    w->Text1->setText(lines.join("\r\n"));
    const test::UnwritableFiles unwritable(folder());
    platform::printer().setRecording(false);
    for (const char* command : {"FCommand2", "FCommand1"}) {
        for (const auto& file : unwritable.files()) {
            SCOPED_TRACE(std::string(command) + ", " + file.what);
            test::UnwritableFiles::printTo(file.path);
            messages.clear();
            w->findChild<platform::FCommand*>(command)->click();
            test::UnwritableFiles::expectTold(file, messages);
        }
    }
    platform::printer().setRecording(true);
}

TEST_F(Windows, PrintChartFillsItsMargins)
{
    platform::Printer& p = platform::printer();
    for (const char* progId : {"Statistiche.Acquisti", "Statistiche.Vendite"}) {
        SCOPED_TRACE(progId);
        platform::Form* w = open(progId);
        p.clearRecorded();
        w->findChild<platform::FCommand*>("FCommand1")->click();
        const auto pictures = p.recorded(PrintRecord::Kind::Picture);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(p.recorded(PrintRecord::Kind::EndDoc).size(), 1u);
        const PrintRecord& r = pictures[0];
        const double width = p.ScaleWidth(), height = p.ScaleHeight();
        if (QString(progId) == "Statistiche.Acquisti") { // fills its margins
            EXPECT_NEAR(r.x, width * 0.14, 1);
            EXPECT_NEAR(r.y, height * 0.34, 1);
            EXPECT_NEAR(r.width, width * 0.71, 1);
            EXPECT_NEAR(r.height, height * 0.32, 1);
        } else { // in proportion, within the margins
            EXPECT_GE(r.x, width * 0.15 - 1);
            EXPECT_GE(r.y, height * 0.35 - 1);
            EXPECT_LE(r.x + r.width, width * 0.85 + 1);
            EXPECT_LE(r.y + r.height, height * 0.65 + 1);
            const auto* chart = w->findChild<platform::TChart*>("TChart1");
            EXPECT_NEAR(r.width / r.height, double(chart->width()) / chart->height(), 0.02);
        }
        EXPECT_FALSE(r.picture.isNull());
    }
}

TEST_F(Windows, PicturesTiledOrStretchedByTheMode)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(pathOf("sfondo.png")));
    platform::SaveSetting("Telvano", "Generale", "Sfondo", pathOf("sfondo.png"));

    // the events window paints its background on itself; the tool bar keeps its own colour
    platform::Form* events = open("Statistiche.PresenzaEventi");
    QWidget* eventsBar = events->findChild<QWidget*>("ToolBar");
    EXPECT_NE(events->grab().toImage().pixelColor(eventsBar->width() / 2, eventsBar->height() - 5), QColor(Qt::red));

    platform::SaveSetting("Telvano", "Generale", "ToolBar", pathOf("sfondo.png"));

    // an empty mode stretches: the background over the whole window, cut by the pane
    platform::Form* w = open("Statistiche.Clienti");
    auto* pane = w->findChild<platform::PictureBox*>("Cont1");
    EXPECT_EQ(pane->canvas().backdrop().size(), w->size());
    auto* toolBar = w->findChild<platform::PictureBox*>("ToolBar");
    EXPECT_FALSE(toolBar->canvas().tiled());

    platform::SaveSetting("Telvano", "Generale", "Mode", "1");
    w = open("Statistiche.Vendite");
    pane = w->findChild<platform::PictureBox*>("Cont1");
    EXPECT_TRUE(pane->canvas().tiled());
    EXPECT_EQ(pane->canvas().backdrop().size(), QSize(20, 10));
    EXPECT_TRUE(w->findChild<platform::PictureBox*>("ToolBar")->canvas().tiled());
}

} // namespace
