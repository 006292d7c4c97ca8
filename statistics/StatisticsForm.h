#pragma once
#include "platform/chart/Chart.h"
#include "platform/components/EntryClass.h"
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/EditControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"
#include "services/FormStretch.h"

#include <QString>

namespace Statistiche {

// The objects a statistics window creates for itself; they outlive the
// window, so a window opened again finds them as they were left.
struct KeptObjects {
    VaroltoData::FormStretch stretch;
    VaroltoData::DataAccess data;
    VaroltoData::DbRecordset records;
};

// The kept objects of one window class.
template <class Window>
KeptObjects& keptObjects()
{
    static KeptObjects k;
    return k;
}

// The entry class of a statistics window, offered by the host under its title.
template <class Window>
struct EntryRegistration : platform::ClassRegistration {
    EntryRegistration(const QString& progId, const QString& caption)
        : ClassRegistration(
            progId, [] { return std::make_shared<platform::EntryClass<Window>>(); }, true, caption)
    {
    }
};

// The three designs of the statistics windows.
enum class Design {
    Report,  // tool bar with print commands, parameter row, report box and chart
    Events,  // the events window: its controls on the window itself
    Members, // report pane with the run command and the report box only
};

// A statistics window: the tool bar with its title and commands, the report
// box Text1, the chart TChart1 (none in the member counts), the pictures of
// the settings, layout scaling, saving the report as text, printing it and
// its chart, and closing. Each statistic adds its parameters and its run.
class StatisticsForm : public platform::Form {
    Q_OBJECT
public:
    StatisticsForm(const QString& name, const QString& title, Design design, KeptObjects& kept);

    platform::FText* Text1 = nullptr;
    platform::TChart* TChart1 = nullptr; // none in the member counts
    platform::FCommand* Command1 = nullptr;

protected:
    // Load steps of the window's own, run before and after the common ones.
    virtual void firstLoadSteps() {}
    virtual void lastLoadSteps() {}
    // The window's own layout after the controls were rescaled.
    virtual void layoutOwnControls() {}
    // The size of the chart fonts is the report box's divided by this.
    virtual double chartFontDivisor() const { return 1.1; }

    // The parameter row of a period: labels, the two date pickers and the
    // run command at their left edges (twips).
    struct PeriodRow {
        int label1, picker1, label3, picker2, command;
    };
    void addPeriodRow(const PeriodRow& at);
    platform::DTPicker* DTPicker1 = nullptr;
    platform::DTPicker* DTPicker2 = nullptr;
    // A caption of the parameter row.
    platform::Label* addLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                              int width = -1, int height = 195);
    // A flat command of the window's own (Command1 runs the statistic).
    platform::FCommand* addCommand(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                                   int width, int height);

    void onLoad() override;
    void onResize() override;

    // The run's start: connects the window's DataAccess afresh.
    void connectData() { kept_.data.Connect(); }
    // The same, a database that cannot be opened (another program's file,
    // a missing one) told as the connection tells it; false then, and the
    // statistic does not run.
    bool connectOrTell();
    VaroltoData::DataAccess& data() { return kept_.data; }
    VaroltoData::DbRecordset& records() { return kept_.records; }
    // Opens a query and copies all its rows into rs; the number of rows. A
    // row that cannot be read is raised, never left out.
    qint32 readAll(const QString& sql, VaroltoData::DbRecordset& rs);
    // Told at the end of a run that had to skip some of its queries.
    static void reportMissingFigures();
    // Told at the end of a run whose amounts of these items (codes) passed
    // the largest amount; `items` names them ("articoli"), `fix` says where
    // the figures that make them are.
    static void reportAmountsPastLimit(const QString& items, const QStringList& codes, const QString& fix);

    platform::PictureBox* ToolBar = nullptr;
    platform::PictureBox* Picture2 = nullptr;
    platform::Label* Label2 = nullptr;
    platform::PictureBox* Cont1 = nullptr; // report pane; none in the events window
    platform::Image* Image1 = nullptr;     // tool-bar picture
    platform::Image* Image2 = nullptr;     // background picture
    bool TileMode = false;

private:
    void buildToolBar(const QString& title);
    void readTileMode();
    void paintPictures();
    void setChartFonts();
    void saveText();
    void printText();
    void printChart();

    Design design_;
    KeptObjects& kept_;
};

// Helpers of the text reports.
namespace report {
inline const QString kCrLf = QStringLiteral("\r\n");
// The text followed by blanks up to width (none when it is as long or longer).
QString cell(const QString& text, int width);
// A cell of a column whose texts may be longer: those keep one blank before the next.
QString column(const QString& text, int width);
// The same, added at the end of a report's text without a cell of its own:
// a report of a million lines makes no million small strings.
void appendCell(QString& to, const QString& text, int width);
void appendColumn(QString& to, const QString& text, int width);
// A date as the statements write it: month/day/year, no leading zeros.
QString dateLiteral(const QDate& d);
// The condition that the date column falls from the first day to the last,
// both whole: a document of the last day counts whatever its time of day.
QString period(const QString& column, const QDate& first, const QDate& last);
// The number a report text holds; false for an empty text or one that is no number.
bool number(const QString& text, double* out);
// The sum a grouped statement gives, exact: 0 when there was nothing to add.
// One no Decimal holds, which the statement sums approximately, comes as a
// number past the largest amount of its sign, which appendAmount writes as
// the limit it passes; *beyond, where asked, is its sign (else 0).
platform::Decimal numberOr0(const QString& text, int* beyond = nullptr);
// A number past the largest amount, of the sign given.
platform::Decimal pastAnyAmount(int sign);
// The position of a field of rs by its name (any case), 0 when none has it, as
// the record set itself reads names; found once for all the rows of a result.
qint32 fieldNumber(const VaroltoData::DbRecordset& rs, const QString& name);
// The red of point i of n on the per-item charts, as a colour number.
qint32 pointColour(int i, int n);
// Appends an amount to a report line, "#,0.00", and adds its point to the
// chart; one past the largest amount is written as the limit it passes and
// its point has no figure: false then.
bool appendAmount(QString& to, const platform::Decimal& amount, platform::ChartSeries& line, const QString& label,
                  qint32 colour);
// The colour number of red, green and blue.
inline qint32 rgb(int r, int g, int b) { return r + (g << 8) + (b << 16); }
} // namespace report

} // namespace Statistiche
