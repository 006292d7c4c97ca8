#pragma once
#include "platform/runtime/Variant.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QPainter;

namespace platform {

class Printer;
namespace jet {
class Recordset;
}
class DataEnvironment;

// The report runtime of the old platform: templates made of sections and
// named controls, laid out over the rows of a record set into pages and shown
// in a modal preview. Every position and size is in twips (1440 to the inch).

struct ReportFont {
    QString name = QStringLiteral("Arial");
    double size = 8.25; // points
    bool bold = false;
    bool italic = false;
};

// The font drawn and measured in twips: one pixel of it is one twip.
QFont reportFont(const ReportFont& font);

// A control of a section. Labels show `caption`, text boxes the value of the
// field `dataField` of the current row, shapes a rectangle, images `picture`
// stretched over their box, lines run from (left, top) to (left + width,
// top + height).
struct ReportControl {
    enum class Kind { Label, TextBox, Shape, Line, Image };
    Kind kind = Kind::Label;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    QString caption;
    QString dataField;
    // The text wraps and the box grows downwards, and its section with it.
    bool canGrow = false;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor foreColour = Qt::black; // text, lines and borders
    QColor fillColour;             // shapes; invalid draws no fill
    bool border = true;            // shapes
    QImage picture;                // images
};

class ReportSection {
public:
    enum class Kind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
    ReportSection(const QString& name, Kind kind, double height) : name(name), kind(kind), height(height) {}
    ReportSection(const ReportSection&) = delete;
    ReportSection& operator=(const ReportSection&) = delete;

    QString name;
    Kind kind;
    double height;
    bool visible = true;

    // A control by its name, without regard to case; error 9 when none has it.
    ReportControl& control(const QString& name);
    const std::vector<std::unique_ptr<ReportControl>>& controls() const { return controls_; }

    ReportControl& addLabel(const QString& name, double left, double top, double width, double height,
                            const QString& caption);
    ReportControl& addTextBox(const QString& name, double left, double top, double width, double height,
                              const QString& dataField);
    ReportControl& addShape(const QString& name, double left, double top, double width, double height,
                            const QColor& fill, bool border = true);
    ReportControl& addLine(const QString& name, double x1, double y1, double x2, double y2);
    ReportControl& addImage(const QString& name, double left, double top, double width, double height,
                            const QImage& picture);

private:
    ReportControl& add(ReportControl::Kind kind, const QString& name, double left, double top, double width,
                       double height);
    std::vector<std::unique_ptr<ReportControl>> controls_;
};

// Rows for a report that has no record set: field names and values.
struct ReportRows {
    QStringList fields;
    std::vector<std::vector<Variant>> rows;
};

// One drawn thing of a laid-out page, in twips from the paper's top-left.
struct ReportItem {
    enum class Kind { Text, Shape, Line, Picture };
    Kind kind = Kind::Text;
    QString section;
    QString control;
    int row = -1; // the record of a detail section, from 0; -1 elsewhere
    QRectF rect;  // text box or shape
    QLineF line;  // lines
    QString text; // the whole text of a label or text box
    QStringList lines; // the lines drawn, after wrapping
    double lineHeight = 0;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor colour;
    QColor fill;
    bool border = false;
    QImage picture;
};

struct ReportPage {
    std::vector<ReportItem> items;
};

struct LaidOutReport {
    QString caption;
    double paperWidth = 0, paperHeight = 0;
    std::vector<ReportPage> pages;

    // Every item of a control (name without regard to case), page by page.
    std::vector<const ReportItem*> items(const QString& control) const;
    QStringList texts(const QString& control) const;
    // Page number (from 1) of an item found by items().
    int pageOf(const ReportItem* item) const;

    // Draws a page (from 0) on a painter whose units are twips.
    void render(QPainter& painter, int page) const;
    // Every page into a PDF file, drawn as print() draws them; a file that
    // cannot be written is raised as a PrintFileFailure and none is left.
    void writePdf(const QString& file) const;
    // Every page to the system printer (platform::printer()).
    void print() const;

private:
    void draw(Printer& out) const;
    // Draws every page on `out` and ends the document, or throws it away.
    void printWhole(Printer& out) const;
};

class Report {
public:
    Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString caption;
    double leftMargin = 1440, rightMargin = 1440, topMargin = 1440, bottomMargin = 1440;
    double reportWidth = 0;
    double paperWidth = 11906, paperHeight = 16838; // A4

    ReportSection& addSection(const QString& name, ReportSection::Kind kind, double height);
    // A section by name (without regard to case) or by position from 1; error 9 when there is none.
    ReportSection& section(const QString& name);
    ReportSection& section(int position);
    const std::vector<std::unique_ptr<ReportSection>>& sections() const { return sections_; }

    // The rows the detail section repeats over. A data environment's command
    // is run when its record set is not open yet.
    void setDataSource(DataEnvironment& environment, const QString& command);
    void setDataSource(std::shared_ptr<jet::Recordset> recordset);
    void setDataSource(ReportRows rows);

    // Lays the report out over its rows. Fails when a text box names a field
    // the rows lack (error 5), the report is wider than the paper (error 5) or
    // the record set cannot be read.
    LaidOutReport layout() const;

    // Lays the report out and shows it in the preview window, maximized;
    // returns when the user closes it. With a preview hook set, the hook gets
    // the laid-out report instead.
    void showModal();

private:
    ReportRows rows() const;

    std::vector<std::unique_ptr<ReportSection>> sections_;
    DataEnvironment* environment_ = nullptr;
    QString command_;
    std::shared_ptr<jet::Recordset> recordset_;
    ReportRows plainRows_;
};

// Tests take the laid-out pages in place of the modal preview; an empty hook
// restores the preview window.
void setReportPreviewHook(std::function<void(const LaidOutReport&)> hook);

} // namespace platform
