/*
 * Builds the shared frame of the statistics windows and the helpers their runs use. The
 * constructor lays out the tool bar, the report box and the chart by the design. onLoad runs the
 * window's own first steps, then the common ones (pictures, tile mode, stretch, empty text,
 * today's dates), then its last steps. onResize rescales, refits the chart fonts, repaints the
 * pictures and lets the window place its own controls. A run goes through connectOrTell and
 * readAll on the kept DataAccess and record set, and ends with reportMissingFigures or
 * reportAmountsPastLimit where needed.
 */
#include "statistics/StatisticsForm.h"

#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/printing/TextPrintout.h"
#include "platform/printing/WriteFailure.h"
#include "platform/runtime/Characters.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/WholeFile.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace Statistiche {

namespace {
// The caption of every message box these windows show.
const QString kTitle = QStringLiteral("Brenvik 2");
const QString kSans = QStringLiteral("Microsoft Sans Serif");
const QString kPrintFailed = QStringLiteral(
    "Si è verificato un errore durante la stampa. Verificare che la stampante sia installata correttamente.");
// The codes a message names at most; the report's lines tell each one.
constexpr qsizetype kCodesNamed = 20;

// Reads a key of the Generale section; an empty text is the default passed.
QString setting(const char* key)
{
    return platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QString::fromLatin1(key),
                                QString());
}

// The design's fonts, with fonts of the same measures where they are missing.
void setControlFont(QWidget* w, const QString& family, double points)
{
    QFont f = w->font();
    f.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    w->setFont(f);
    platform::setFontSize(w, points);
}

// Writes the text in the code page, CR LF as it stands, through a temporary
// file beside the target that replaces it whole; a target that may not be
// written, or is marked read-only (even for an administrator), stays as it
// was. Gives why it could not, else an empty text; `unsynced`, why the
// folder was not synced after the file took its name.
QString writeAnsiFile(const QString& path, const QString& text, QString* unsynced)
{
    const QFileInfo target(path);
    // Anything at the path that is no file, a folder for one, is refused as EISDIR before anything
    // is written.
    if (target.exists() && !target.isFile())
        return platform::writeFailureCause(EISDIR);
    // Both the file's writability for this process and its owner-write bit are checked, so a
    // read-only mark refuses the save even where the process could write the file anyway.
    if (target.exists() && (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner)))
        return platform::writeFailureCause(EACCES);
    return platform::writeFileWhole(path, platform::toAnsi(text), nullptr, unsynced);
}
} // namespace

namespace report {
void appendCell(QString& to, const QString& text, int width)
{
    to += text;
    // resize fills the added positions with blanks: "abc" at width 5 grows by two to "abc  ".
    if (text.size() < width)
        to.resize(to.size() + width - text.size(), QLatin1Char(' '));
}

void appendColumn(QString& to, const QString& text, int width)
{
    // A text wider than the column is kept whole with one blank after it, so it never runs into
    // the next column: "abcdef" at width 4 gives "abcdef ".
    if (text.size() > width)
        to += text + QLatin1Char(' ');
    else
        appendCell(to, text, width);
}

QString cell(const QString& text, int width)
{
    QString c;
    appendCell(c, text, width);
    return c;
}

QString column(const QString& text, int width)
{
    QString c;
    appendColumn(c, text, width);
    return c;
}

// The fifth of March, for one, gives "3/5/" followed by the year.
QString dateLiteral(const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year()); }

// For the year y, period("data", 1 January, 31 December) gives "data >= #1/1/y# and data <
// #1/1/y+1#", as the day after the last one starts the next year.
QString period(const QString& column, const QDate& first, const QDate& last)
{
    // before the start of the next day, not at the start of the last one
    return column + QStringLiteral(" >= #") + dateLiteral(first) + QStringLiteral("# and ") + column
           + QStringLiteral(" < #") + dateLiteral(last.addDays(1)) + QLatin1Char('#');
}

// The blank test comes first, so a text of spaces only is false without being parsed.
bool number(const QString& text, double* out) { return !text.trimmed().isEmpty() && platform::parseNumber(text, out); }

platform::Decimal numberOr0(const QString& text, int* beyond)
{
    if (beyond)
        *beyond = 0;
    platform::Decimal v;
    // An empty text, where the group summed nothing, and any text parseDecimal accepts both return
    // here, with beyond left at 0.
    if (text.trimmed().isEmpty() || platform::parseDecimal(text, &v))
        return v;
    // a number still, then one past what a Decimal holds, which the sum gave approximately
    double rough = 0;
    // A text that is no number at all, or NaN, also gives the default Decimal and beyond 0.
    if (!platform::parseNumber(text, &rough) || std::isnan(rough))
        return v;
    // The sign chooses the side: a negative sum past the limit gives -1 and a value past the most
    // negative amount.
    const int sign = rough < 0 ? -1 : 1;
    if (beyond)
        *beyond = sign;
    return pastAnyAmount(sign);
}

platform::Decimal pastAnyAmount(int sign)
{
    // The largest qint64 in units, times sign·10, so sign 1 gives ten times that figure and -1 its
    // negative.
    return platform::Decimal::fromUnits(std::numeric_limits<qint64>::max(), 0) * platform::Decimal(sign * 10);
}

qint32 fieldNumber(const VaroltoData::DbRecordset& rs, const QString& name)
{
    // Both names are upper-cased with the application locale, so "Totale" finds a field named
    // "TOTALE".
    const QString wanted = platform::locale().toUpper(name);
    for (qint32 i = 0; i < rs.FieldsCount(); ++i)
        if (platform::locale().toUpper(rs.GetFieldName(i)) == wanted)
            return i;
    return 0;
}

bool appendAmount(QString& to, const platform::Decimal& amount, platform::ChartSeries& line, const QString& label,
                  qint32 colour)
{
    // The text is written first in every case, so the row keeps its figure even when the chart
    // point gets none.
    to += platform::amountOrLimit(amount);
    // An amount past the limit gets a null point under its label, so the chart keeps one label per
    // report row.
    if (!amount.isAmount()) {
        line.AddNull(label, colour);
        return false;
    }
    line.Add(amount, label, colour);
    return true;
}

qint32 pointColour(int i, int n)
{
    // i·256/n, rounded half to even and capped at 255: with n = 3 the points 0, 1 and 2 get red 0,
    // 85 (85.33) and 171 (170.67).
    const double red = platform::roundHalfEven(i * (256.0 / n));
    return rgb(int(std::min(255.0, red)), 0, 0);
}
} // namespace report

StatisticsForm::StatisticsForm(const QString& name, const QString& title, Design design, KeptObjects& kept)
    : platform::Form(nullptr, name), design_(design), kept_(kept)
{
    // The window title is the same for every design; the title argument goes to the tool-bar
    // label.
    setWindowTitle(QStringLiteral("Statistiche fatturato"));
    setScaleMode(platform::ScaleMode::Pixels);
    setDesignSize(11940, 7950);
    platform::setFontSize(this, 8.25);
    buildToolBar(title);

    QWidget* pane = this;
    // The events design keeps the box at this place on the window itself; the other designs move
    // it into Cont1 at the Report or Members position.
    QRect text(2400, 3600, 9375, 3855);
    if (design_ != Design::Events) {
        Cont1 = new platform::PictureBox(this, QStringLiteral("Cont1"));
        platform::moveTwips(Cont1, 2160, 0, 9795, 7950);
        Cont1->setScaleMode(platform::ScaleMode::Pixels);
        // From here on, the controls are children of the pane, so their positions are relative to
        // Cont1.
        pane = Cont1;
        text = design_ == Design::Report ? QRect(120, 480, 9495, 3375) : QRect(600, 960, 8775, 6135);
    }
    Text1 = new platform::FText(pane, QStringLiteral("Text1"), true);
    platform::moveTwips(Text1, text.x(), text.y(), text.width(), text.height());
    Text1->setVerticalScrollBar(true);
    QFont fixed;
    fixed.setFamilies(
        {QStringLiteral("Lucida Console"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    Text1->setFont(fixed);
    platform::setFontSize(Text1, 8.25);

    // Members windows get no chart but the run command over the pane's width; the other designs
    // make Command1 themselves, for one through addPeriodRow.
    if (design_ != Design::Members) {
        TChart1 = new platform::TChart(pane, QStringLiteral("TChart1"));
        if (design_ == Design::Report)
            platform::moveTwips(TChart1, 120, 3960, 9495, 3915);
        else
            platform::moveTwips(TChart1, 2400, 3600, 9375, 3855);
        // Series 0 starts inactive, and only the Report design shows the marks of series 1.
        TChart1->Series(0).setActive(false);
        TChart1->Series(0).setMarksVisible(true);
        TChart1->Series(1).setMarksVisible(design_ == Design::Report);
    } else {
        Command1 = addCommand(Cont1, QStringLiteral("Command1"), QStringLiteral("Esegui..."), 600, 120, 8775, 255);
    }

    // Both images stay hidden: they only hold the background and tool-bar pictures that
    // paintPictures draws.
    Image2 = new platform::Image(this, QStringLiteral("Image2"));
    Image2->hide();
    Image1 = new platform::Image(this, QStringLiteral("Image1"));
    Image1->hide();
}

void StatisticsForm::buildToolBar(const QString& title)
{
    ToolBar = new platform::PictureBox(this, QStringLiteral("ToolBar"));
    platform::moveTwips(ToolBar, 0, 0, 2175, 7950);
    ToolBar->setScaleMode(platform::ScaleMode::Pixels);
    // a panel of its own colour: the window's background never shows through it
    ToolBar->setAutoFillBackground(true);
    Picture2 = new platform::PictureBox(ToolBar, QStringLiteral("Picture2"));
    platform::moveTwips(Picture2, 0, 0, 2175, 615);
    Picture2->setBackColour(platform::systemColour(platform::SystemColour::ActiveTitleBar));
    Label2 = new platform::Label(Picture2, QStringLiteral("Label2"), title);
    platform::moveTwips(Label2, 0, 0, 2175, 615);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    setControlFont(Label2, kSans, 9.75);
    QPalette titlePalette = Label2->palette();
    titlePalette.setColor(QPalette::WindowText, platform::systemColour(platform::SystemColour::HighlightText));
    Label2->setPalette(titlePalette);

    struct Button {
        const char* name;
        const char* caption;
        int top;
        const char* font;
    };
    // Report windows get commands to print the chart and the text; the others only save and close,
    // at other tops and with captions without access keys.
    const bool report = design_ == Design::Report;
    const std::vector<Button> buttons =
        report ? std::vector<Button>{{"Command2", "&Salva con nome...", 840, "Microsoft Sans Serif"},
                                     {"FCommand1", "Stampa grafico...", 1440, "MS Sans Serif"},
                                     {"FCommand2", "Stampa testo...", 2040, "MS Sans Serif"},
                                     {"Command3", "&Chiudi", 3240, "Microsoft Sans Serif"}}
               : std::vector<Button>{{"Command2", "Salva con nome...", 840, "Microsoft Sans Serif"},
                                     {"Command3", "Chiudi", 1560, "Microsoft Sans Serif"}};
    for (const auto& b : buttons) {
        auto* cmd = new platform::FCommand(ToolBar, QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        platform::moveTwips(cmd, 240, b.top, 1695, 495);
        setControlFont(cmd, QString::fromLatin1(b.font), 8.25);
    }
    // The commands are found by name after they are made: Command2 and Command3 are in both lists,
    // FCommand1 and FCommand2 only in the report list, hence the guard.
    ToolBar->findChild<platform::FCommand*>(QStringLiteral("Command2"))->onClick = [this] { saveText(); };
    ToolBar->findChild<platform::FCommand*>(QStringLiteral("Command3"))->onClick = [this] { Unload(); };
    if (report) {
        ToolBar->findChild<platform::FCommand*>(QStringLiteral("FCommand1"))->onClick = [this] { printChart(); };
        ToolBar->findChild<platform::FCommand*>(QStringLiteral("FCommand2"))->onClick = [this] { printText(); };
    }
}

platform::Label* StatisticsForm::addLabel(QWidget* parent, const QString& name, const QString& caption, int left,
                                          int top, int width, int height)
{
    auto* l = new platform::Label(parent, name, caption);
    setControlFont(l, kSans, 8.25);
    // a caption is never cut, whatever the font at hand
    width = std::max(width, int(platform::pixelsToTwips(l->sizeHint().width())));
    // With the default width of -1, the label is as wide as its caption needs.
    platform::moveTwips(l, left, top, width, height);
    return l;
}

platform::FCommand* StatisticsForm::addCommand(QWidget* parent, const QString& name, const QString& caption, int left,
                                               int top, int width, int height)
{
    auto* cmd = new platform::FCommand(parent, name, caption);
    platform::moveTwips(cmd, left, top, width, height);
    setControlFont(cmd, kSans, 8.25);
    return cmd;
}

void StatisticsForm::addPeriodRow(const PeriodRow& at)
{
    addLabel(Cont1, QStringLiteral("Label1"), QStringLiteral("Data iniziale:"), at.label1, 120);
    // Making DTPicker1 here is what makes onLoad set both pickers to today.
    DTPicker1 = new platform::DTPicker(Cont1, QStringLiteral("DTPicker1"));
    platform::moveTwips(DTPicker1, at.picker1, 75, 1935, 315);
    addLabel(Cont1, QStringLiteral("Label3"), QStringLiteral("Data finale:"), at.label3, 120);
    DTPicker2 = new platform::DTPicker(Cont1, QStringLiteral("DTPicker2"));
    platform::moveTwips(DTPicker2, at.picker2, 75, 1935, 315);
    Command1 = addCommand(Cont1, QStringLiteral("Command1"), QStringLiteral("&Esegui..."), at.command, 120, 1575, 255);
}

void StatisticsForm::onLoad()
{
    // The window's own steps come first, so a list it fills is there before the common steps, and
    // lastLoadSteps follows all of them.
    firstLoadSteps();
    platform::runStepsBestEffort({
        [this] { Image2->loadPicture(setting("Sfondo")); },
        [this] { Image1->loadPicture(setting("ToolBar")); },
        [this] { readTileMode(); },
        [this] { kept_.stretch.Start(this); },
        [this] { Text1->setText(QString()); },
    });
    // Only windows that built a period row have pickers, and both start at today's date.
    if (DTPicker1) {
        platform::runStepsBestEffort({
            [this] { DTPicker1->setValue(QDate::currentDate()); },
            [this] { DTPicker2->setValue(QDate::currentDate()); },
        });
    }
    lastLoadSteps();
}

void StatisticsForm::readTileMode()
{
    // A text that is no yes/no value leaves the flag as it was.
    TileMode = platform::Variant(setting("Mode")).toBool();
}

void StatisticsForm::onResize()
{
    // setChartFonts reads Text1's font size, so it comes after the stretch has rescaled the
    // controls, and the transparent repaint comes last, after the pictures and the window's own
    // layout.
    platform::runStepsBestEffort({
        [this] { kept_.stretch.Resize(this); },
        [this] { setChartFonts(); },
        [this] { paintPictures(); },
        [this] { layoutOwnControls(); },
        [this] { kept_.stretch.PaintAllTransparent(this); },
    });
}

void StatisticsForm::setChartFonts()
{
    if (!TChart1)
        return;
    // Text1 at 8.25 points with the default divisor 1.1 gives 7.5, rounded half to even to 8; with
    // a divisor of 1.2 it gives 6.875, rounded to 7.
    const int size = int(platform::roundHalfEven(platform::fontSize(Text1) / chartFontDivisor()));
    // The chart texts take the family of the run command's font.
    const QString name = Command1->font().family();
    for (auto which : {platform::ChartText::Marks, platform::ChartText::LeftAxis, platform::ChartText::BottomAxis,
                       platform::ChartText::Legend}) {
        // Each size and each name is set in a bestEffort call of its own, for each of the four
        // text parts.
        platform::bestEffort([&] { TChart1->setFontSize(which, size); });
        platform::bestEffort([&] { TChart1->setFontName(which, name); });
    }
}

void StatisticsForm::paintPictures()
{
    const QPixmap& background = Image2->Picture();
    platform::bestEffort([&] {
        // Without a pane, as in the events window, the window itself takes the picture; a tiled or
        // empty picture goes to the pane as it is.
        if (!Cont1)
            setBackdrop(background, TileMode);
        else if (TileMode || background.isNull())
            Cont1->setBackdrop(background, TileMode);
        else // stretched over the whole window, the pane showing its part
            Cont1->setBackdrop(background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), true);
    });
    // The tool bar takes its picture with the same tile mode as the background.
    platform::bestEffort([&] { ToolBar->setBackdrop(Image1->Picture(), TileMode); });
}

qint32 StatisticsForm::readAll(const QString& sql, VaroltoData::DbRecordset& rs)
{
    kept_.data.Execute(sql, true);
    // Every row in one pass: the copy stops at the last row, so the result
    // is not walked once more to be counted first. A row that cannot be read
    // is raised: a figure of part of the rows would pass for the whole.
    kept_.data.GetWholeData(rs, platform::Variant(qint32(1)), platform::Variant(std::numeric_limits<qint32>::max()));
    // The count is read from the record set after the copy; callers read rows 0 to count-1.
    return rs.RecordsCount();
}

bool StatisticsForm::connectOrTell()
{
    // Only a RuntimeError is caught and shown with its description; any other exception passes to
    // the caller.
    try {
        connectData();
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox(e.description(), platform::vbOKOnly | platform::vbCritical, kTitle);
        return false;
    }
    return true;
}

void StatisticsForm::reportMissingFigures()
{
    platform::MsgBox(
        QStringLiteral("Non è stato possibile leggere tutti i dati: alcune cifre della statistica mancano."),
        platform::vbOKOnly | platform::vbExclamation, kTitle);
}

void StatisticsForm::reportAmountsPastLimit(const QString& items, const QStringList& codes, const QString& fix)
{
    // With 25 codes, the first 20 are listed and then " e altri 5"; with 20 or fewer, all are
    // listed with nothing added.
    QString named = codes.mid(0, kCodesNamed).join(QStringLiteral(", "));
    if (codes.size() > kCodesNamed)
        named += QStringLiteral(" e altri %1").arg(codes.size() - kCodesNamed);
    platform::MsgBox(QStringLiteral("Alcuni importi superano il massimo di un importo (") + platform::largestAmountText()
                         + QStringLiteral(") e non sono riportati, né nel testo né nel grafico: ") + items
                         + QLatin1Char(' ') + named + QStringLiteral(". ") + fix,
                     platform::vbOKOnly | platform::vbExclamation, kTitle);
}

void StatisticsForm::saveText()
{
    QString file;
    // The Report design passes false for ask, and its filter's description shows the pattern
    // "(*.txt)"; the other designs pass true.
    const bool ask = design_ != Design::Report;
    const QString filter = design_ == Design::Report ? QStringLiteral("File di testo (*.txt)|*.txt")
                                                     : QStringLiteral("File di testo|*.txt");
    // A dialog that fails, or that gives an empty name, ends the save with no message.
    if (!platform::bestEffort([&] {
            file = platform::GetSaveFileName(QString(), filter, QString(), ask, QStringLiteral("txt"));
        })
        || file.isEmpty())
        return;
    QString unsynced;
    // A reason given means the target stays as it was; with none, the file is saved and only a
    // folder that was not synced draws a warning.
    const QString why = writeAnsiFile(file, Text1->text(), &unsynced);
    if (!why.isEmpty())
        platform::MsgBox(QStringLiteral("Impossibile salvare il file %1: %2.").arg(QDir::toNativeSeparators(file), why),
                         platform::vbOKOnly | platform::vbCritical, kTitle);
    else if (!unsynced.isEmpty())
        platform::MsgBox(QStringLiteral("Il file %1 è stato salvato, ").arg(QDir::toNativeSeparators(file))
                             + platform::unsyncedMeaning(unsynced),
                         platform::vbOKOnly | platform::vbExclamation, kTitle);
}

void StatisticsForm::printText()
{
    platform::TextPrintout out;
    platform::PrintoutSteps step;
    // Split by hand: a line holding half a character (a cut emoji) would
    // make a regular expression match nothing, and the whole report one line.
    QStringList lines = platform::splitLines(Text1->text());
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.pop_back(); // the break that ends the last line starts no line of its own
    qsizetype widest = 0;
    for (const QString& line : std::as_const(lines))
        widest = std::max(widest, platform::characterCount(line));
    // The box's own fixed-pitch font, so that the columns of figures stand
    // under their headings as on screen, at a size that fits the widest line.
    step([&] { out.fitCharacters(platform::fixedPitchFamily(Text1->font()), 8, int(widest)); });
    step([&] {
        for (const QString& line : std::as_const(lines))
            out.line(line);
    });
    step([&] { out.end(); });
    step.tell(kPrintFailed, kTitle);
}

void StatisticsForm::printChart()
{
    platform::PrintoutSteps step;
    // Only FCommand1 reaches this, and only Report windows have it; those always have TChart1.
    step([this] { TChart1->Print(); });
    step.tell(kPrintFailed, kTitle);
}

} // namespace Statistiche
