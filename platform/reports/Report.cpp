/*
 * Builds report templates out of sections that hold controls, reads their rows from one of three
 * data sources, and lays them out into pages of positioned drawing items. layout() first ties
 * every text box to a column of the rows. It then walks the first visible header, detail and
 * footer sections and calls build for each band, which turns controls into items and measures how
 * far growing boxes stretch the band. place then moves a band to a new page when it would cross
 * the page footer. showModal hands the result to the preview window, or to the hook when one is
 * set.
 */
#include "platform/reports/Report.h"

#include "platform/jet/Jet.h"
#include "platform/printing/TextPrintout.h"
#include "platform/reports/DataEnvironment.h"
#include "platform/reports/ReportPreview.h"
#include "platform/runtime/Characters.h"
#include "platform/runtime/RuntimeError.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A function-local static, so it exists on first use; it starts empty, which makes showModal open
// the preview window.
std::function<void(const LaidOutReport&)>& previewHook()
{
    static std::function<void(const LaidOutReport&)> h;
    return h;
}

// Returns the first item whose name matches without regard to case; with no match it raises
// ErrSubscript.
template <class T>
T& byName(const std::vector<std::unique_ptr<T>>& list, const QString& name)
{
    for (const auto& item : list) {
        if (item->name.compare(name, Qt::CaseInsensitive) == 0)
            return *item;
    }
    raise(ErrSubscript);
}

// What the layout needs of the rows: field positions and texts.
struct Bound {
    ReportRows data;
    // The column of each text box, filled by layout() before any band is built; a control missing
    // from it reads as -1.
    QHash<const ReportControl*, int> fieldOf;

    // Empty for a row out of range (-1 for headers, or any row when there are none) and for a
    // column beyond the row's length.
    QString text(const ReportControl& c, int row) const
    {
        if (row < 0 || row >= int(data.rows.size()))
            return QString();
        const auto& r = data.rows[size_t(row)];
        const int f = fieldOf.value(&c, -1);
        return f >= 0 && f < int(r.size()) ? r[size_t(f)].text() : QString();
    }
};

// The lines of a text that fit a box of `height` (one at least).
qsizetype linesThatFit(double height, double lineHeight)
{
    // For example, height 240 with line height 230 gives floor(1.04) = 1, and height 100 also
    // gives 1, so a box always shows one line even if it overflows.
    return std::max<qsizetype>(1, qsizetype(std::floor(height / lineHeight)));
}

// A label's caption as it prints: its lines, font and box across.
struct Caption {
    QStringList lines;
    ReportFont font;
    double lineHeight = 0;
    double left = 0, width = 0; // from the report's left margin
};

// Whether a caption's lines fit its box and no word of it is broken.
bool showsWhole(const Caption& c, const QString& text, double height)
{
    // The line count is checked first. Then any single word wider than the box also fails, because
    // wrapping would have to break it even when the lines fit.
    if (c.lines.size() > linesThatFit(height, c.lineHeight))
        return false;
    const QFontMetricsF metrics(reportFont(c.font));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > c.width)
            return false;
    return true;
}

// The lines wrapped to `width` in the font, with that font's line spacing as the line height.
Caption laidOut(const QString& text, const ReportFont& font, double left, double width)
{
    const QFont f = reportFont(font);
    return {wrapToWidth(text, f, width), font, QFontMetricsF(f).lineSpacing(), left, width};
}

// A label's caption, whole: a caption that its box cannot show widens the
// box into the free room beside it (up to the report's edge or the nearest
// control beside it, on the side its alignment grows to), and where even
// that is too narrow it prints smaller, until it fits. A title is never cut.
Caption captionOf(const ReportSection& s, const ReportControl& c, double reportRight)
{
    // The designed box is tried first; growing labels keep it, since their box grows downwards
    // instead.
    Caption out = laidOut(c.caption, c.font, c.left, c.width);
    if (c.canGrow || showsWhole(out, c.caption, c.height))
        return out;
    // The room starts as the distance to the left margin on one side and to reportRight on the
    // other.
    double leftRoom = c.left, rightRoom = std::max(0.0, reportRight - c.left - c.width);
    // Top and bottom are normalised because a line's height may be negative (addLine stores y2 -
    // y1).
    const double top = std::min(c.top, c.top + c.height), bottom = std::max(c.top, c.top + c.height);
    for (const auto& other : s.controls()) {
        if (other.get() == &c)
            continue;
        const double oTop = std::min(other->top, other->top + other->height);
        const double oBottom = std::max(other->top, other->top + other->height);
        // Only controls that share some height with this one limit its room.
        if (oBottom <= top || oTop >= bottom)
            continue;
        const double oLeft = std::min(other->left, other->left + other->width);
        const double oRight = std::max(other->left, other->left + other->width);
        // A control wholly to the right narrows the right room, one wholly to the left narrows the
        // left; one overlapping it across limits neither.
        if (oLeft >= c.left + c.width)
            rightRoom = std::min(rightRoom, oLeft - (c.left + c.width));
        else if (oRight <= c.left)
            leftRoom = std::min(leftRoom, c.left - oRight);
    }
    constexpr double Gap = 60; // two texts never touch
    rightRoom = std::max(0.0, rightRoom - Gap);
    leftRoom = std::max(0.0, leftRoom - Gap);
    double growLeft = 0, growRight = 0;
    // Right-aligned captions grow leftwards, centred ones by the smaller room on both sides, and
    // all others rightwards.
    if (c.alignment & Qt::AlignRight)
        growLeft = leftRoom;
    else if (c.alignment & Qt::AlignHCenter)
        growLeft = growRight = std::min(leftRoom, rightRoom);
    else
        growRight = rightRoom;

    const QFontMetricsF metrics(reportFont(c.font));
    double widest = 0;
    for (const QString& line : splitLines(c.caption))
        widest = std::max(widest, std::ceil(metrics.horizontalAdvance(line)) + 1);
    // The widest line plus one twip, never narrower than designed nor wider than the room allows.
    // Example: width 1000, widest 1400, centred with 300 each side gives 1400, and the box moves
    // left by 200; right-aligned with 300 it gives 1300, moved left by 300.
    const double width = std::clamp(widest, c.width, c.width + growLeft + growRight);
    const double more = width - c.width;
    const double left = c.left - (growLeft > 0 && growRight > 0 ? more / 2 : (growLeft > 0 ? more : 0));
    out = laidOut(c.caption, c.font, left, width);
    // Shrinks in steps of a quarter point (8.25, 8.0, 7.75 …) and stops at 1 point even if the
    // caption still does not fit.
    for (ReportFont smaller = c.font; !showsWhole(out, c.caption, c.height) && smaller.size > 1;) {
        smaller.size = std::max(1.0, smaller.size - 0.25);
        out = laidOut(c.caption, smaller, left, width);
    }
    return out;
}

} // namespace

// A point is 20 twips, so 8.25 points becomes a pixel size of 165; the pixel size is at least 1.
QFont reportFont(const ReportFont& f)
{
    QFont font(f.name);
    // one pixel is one twip wherever the report is measured or drawn
    font.setPixelSize(std::max(1, int(std::lround(f.size * 20))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

ReportControl& ReportSection::control(const QString& name) { return byName(controls_, name); }

// The section owns the control through a unique_ptr, so the returned reference stays valid as more
// controls are added.
ReportControl& ReportSection::add(ReportControl::Kind kind, const QString& name, double left, double top,
                                  double width, double height)
{
    auto c = std::make_unique<ReportControl>();
    c->kind = kind;
    c->name = name;
    c->left = left;
    c->top = top;
    c->width = width;
    c->height = height;
    controls_.push_back(std::move(c));
    return *controls_.back();
}

ReportControl& ReportSection::addLabel(const QString& name, double left, double top, double width, double height,
                                       const QString& caption)
{
    ReportControl& c = add(ReportControl::Kind::Label, name, left, top, width, height);
    c.caption = caption;
    return c;
}

ReportControl& ReportSection::addTextBox(const QString& name, double left, double top, double width, double height,
                                         const QString& dataField)
{
    ReportControl& c = add(ReportControl::Kind::TextBox, name, left, top, width, height);
    c.dataField = dataField;
    return c;
}

ReportControl& ReportSection::addShape(const QString& name, double left, double top, double width, double height,
                                       const QColor& fill, bool border)
{
    ReportControl& c = add(ReportControl::Kind::Shape, name, left, top, width, height);
    c.fillColour = fill;
    c.border = border;
    return c;
}

// The end point is kept as width and height offsets from the start, and either may be negative.
ReportControl& ReportSection::addLine(const QString& name, double x1, double y1, double x2, double y2)
{
    return add(ReportControl::Kind::Line, name, x1, y1, x2 - x1, y2 - y1);
}

ReportControl& ReportSection::addImage(const QString& name, double left, double top, double width, double height,
                                       const QImage& picture)
{
    ReportControl& c = add(ReportControl::Kind::Image, name, left, top, width, height);
    c.picture = picture;
    return c;
}

ReportSection& Report::addSection(const QString& name, ReportSection::Kind kind, double height)
{
    sections_.push_back(std::make_unique<ReportSection>(name, kind, height));
    return *sections_.back();
}

ReportSection& Report::section(const QString& name) { return byName(sections_, name); }

// Positions count from 1.
ReportSection& Report::section(int position)
{
    if (position < 1 || position > int(sections_.size()))
        raise(ErrSubscript);
    return *sections_[size_t(position - 1)];
}

// Each overload clears the other two sources; rows() prefers the environment, then the record set,
// then the plain rows.
void Report::setDataSource(DataEnvironment& environment, const QString& command)
{
    environment_ = &environment;
    command_ = command;
    recordset_.reset();
    plainRows_ = {};
}

void Report::setDataSource(std::shared_ptr<jet::Recordset> recordset)
{
    environment_ = nullptr;
    recordset_ = std::move(recordset);
    plainRows_ = {};
}

void Report::setDataSource(ReportRows rows)
{
    environment_ = nullptr;
    recordset_.reset();
    plainRows_ = std::move(rows);
}

// The environment's record set is looked up on every call and its command run when the set is not
// open; the field names and all rows are copied out.
ReportRows Report::rows() const
{
    std::shared_ptr<jet::Recordset> rs = recordset_;
    if (environment_) {
        rs = environment_->recordset(command_);
        if (!rs->isOpen())
            environment_->runCommand(command_);
    }
    if (!rs)
        return plainRows_;
    ReportRows out;
    for (int i = 0; i < rs->fieldCount(); ++i) // a closed set fails here
        out.fields << rs->field(i).name;
    out.rows = rs->rows();
    return out;
}

LaidOutReport Report::layout() const
{
    // Half a twip of tolerance. With the defaults, 1440 + 0 + 1440 is well within 11906.
    if (leftMargin + reportWidth + rightMargin > paperWidth + 0.5)
        raise(ErrInvalidArgument, QStringLiteral("Report width is larger than the paper width."));

    Bound bound;
    bound.data = rows();
    // Every text box of every section, visible or not, must name a field (first match, without
    // regard to case), or layout fails before anything is built.
    for (const auto& s : sections_) {
        for (const auto& c : s->controls()) {
            if (c->kind != ReportControl::Kind::TextBox)
                continue;
            qsizetype found = -1;
            for (qsizetype i = 0; i < bound.data.fields.size() && found < 0; ++i) {
                if (bound.data.fields[i].compare(c->dataField, Qt::CaseInsensitive) == 0)
                    found = i;
            }
            if (found < 0)
                raise(ErrInvalidArgument, QStringLiteral("DataField \"%1\" not found.").arg(c->dataField));
            bound.fieldOf.insert(c.get(), int(found));
        }
    }

    // A report width of 0 means the whole width between the margins: 11906 - 2880 = 9026 with the
    // defaults.
    const double reportRight = reportWidth > 0 ? reportWidth : paperWidth - leftMargin - rightMargin;
    // Captions of non-growing labels, measured once per layout and shared by every band that shows
    // them.
    QHash<const ReportControl*, Caption> captions;

    LaidOutReport out;
    out.caption = caption;
    out.paperWidth = paperWidth;
    out.paperHeight = paperHeight;

    // A section's items at the top of its band, and the band's height once its
    // growing boxes have grown. A box that grows pushes down whatever begins
    // below its middle (the designed rows may overlap a little), and a line
    // that reaches there stretches with it.
    auto build = [&](const ReportSection& s, int row, double top, std::vector<ReportItem>& items) {
        struct Grown {
            double middle; // as designed
            double push;   // down by its own growth and what pushed it
        };
        std::vector<Grown> grown;
        // The largest push among grown boxes whose designed middle is at or above y. Example: a
        // box at top 0, height 300, that grows to 600 has middle 150 and push 300, so a control at
        // top 200 moves down 300 and one at top 100 does not move.
        auto pushAt = [&grown](double y) {
            double push = 0;
            for (const Grown& g : grown) {
                if (y >= g.middle)
                    push = std::max(push, g.push);
            }
            return push;
        };
        std::vector<const ReportControl*> byTop;
        for (const auto& c : s.controls())
            byTop.push_back(c.get());
        // Sorted by top so that a box's growth is recorded before anything lower asks pushAt; the
        // stable sort keeps the template's order among equal tops.
        std::stable_sort(byTop.begin(), byTop.end(),
                         [](const ReportControl* a, const ReportControl* b) { return a->top < b->top; });
        std::vector<ReportItem> made(byTop.size());
        for (size_t i = 0; i < byTop.size(); ++i) {
            const ReportControl* c = byTop[i];
            ReportItem& it = made[i];
            it.section = s.name;
            it.control = c->name;
            // Only detail items carry their row. Other sections still read text boxes from the row
            // they are given.
            it.row = s.kind == ReportSection::Kind::Detail ? row : -1;
            it.colour = c->foreColour;
            it.font = c->font;
            it.alignment = c->alignment;
            const double x = leftMargin + c->left, y = top + c->top + pushAt(c->top);
            switch (c->kind) {
            case ReportControl::Kind::Label:
                // Uses the cached caption, cut to the lines its height fits, in its possibly
                // widened box rather than the control's own.
                if (!c->canGrow) {
                    // The same on every row: laid out once.
                    auto known = captions.constFind(c);
                    if (known == captions.constEnd())
                        known = captions.insert(c, captionOf(s, *c, reportRight));
                    it.kind = ReportItem::Kind::Text;
                    it.text = c->caption;
                    it.font = known->font;
                    it.lineHeight = known->lineHeight;
                    it.lines = known->lines.mid(0, linesThatFit(c->height, known->lineHeight));
                    it.rect = QRectF(leftMargin + known->left, y, known->width, c->height);
                    break;
                }
                // Growing labels wrap in their designed width, like text boxes.
                [[fallthrough]];
            case ReportControl::Kind::TextBox: {
                it.kind = ReportItem::Kind::Text;
                it.text = c->kind == ReportControl::Kind::Label ? c->caption : bound.text(*c, row);
                const QFont font = reportFont(c->font);
                it.lineHeight = QFontMetricsF(font).lineSpacing();
                it.lines = wrapToWidth(it.text, font, c->width);
                double height = c->height;
                if (c->canGrow) {
                    // Example: 3 lines of 195 twips need 585 against a height of 240, so the box
                    // grows by 345. Its push adds the push it got itself, so growths below one
                    // another add up.
                    height = std::max(height, it.lines.size() * it.lineHeight);
                    if (height > c->height)
                        grown.push_back({c->top + c->height / 2, pushAt(c->top) + height - c->height});
                    it.rect = QRectF(x, y, c->width, height);
                } else {
                    it.rect = QRectF(x, y, c->width, height);
                    // A fixed box keeps only the lines that fit, at least one.
                    const qsizetype fit = linesThatFit(c->height, it.lineHeight);
                    if (it.lines.size() > fit)
                        it.lines = it.lines.mid(0, fit);
                }
                break;
            }
            case ReportControl::Kind::Shape:
                it.kind = ReportItem::Kind::Shape;
                it.rect = QRectF(x, y, c->width, c->height);
                it.fill = c->fillColour;
                it.border = c->border;
                break;
            case ReportControl::Kind::Line:
                it.kind = ReportItem::Kind::Line;
                it.line = QLineF(x, y, x + c->width, top + c->top + c->height); // its end when all have grown
                break;
            case ReportControl::Kind::Image:
                it.kind = ReportItem::Kind::Picture;
                it.rect = QRectF(x, y, c->width, c->height);
                it.picture = c->picture;
                break;
            }
        }
        // Run once all boxes have grown, so a line's end moves by the push at its designed end,
        // which may be more than the push at its start.
        for (size_t i = 0; i < byTop.size(); ++i) {
            if (byTop[i]->kind == ReportControl::Kind::Line)
                made[i].line.setP2(made[i].line.p2() + QPointF(0, pushAt(byTop[i]->top + byTop[i]->height)));
        }
        // Drawn in the template's order, as designed.
        for (const auto& c : s.controls())
            items.push_back(std::move(made[size_t(std::find(byTop.begin(), byTop.end(), c.get()) - byTop.begin())]));
        // The band is its designed height plus the largest push of any box.
        double growth = 0;
        for (const Grown& g : grown)
            growth = std::max(growth, g.push);
        return s.height + growth;
    };

    // The first visible section of a kind; any later one of the same kind is left out.
    auto find = [&](ReportSection::Kind kind) -> const ReportSection* {
        for (const auto& s : sections_) {
            if (s->kind == kind && s->visible)
                return s.get();
        }
        return nullptr;
    };
    const ReportSection* reportHeader = find(ReportSection::Kind::ReportHeader);
    const ReportSection* pageHeader = find(ReportSection::Kind::PageHeader);
    const ReportSection* detail = find(ReportSection::Kind::Detail);
    const ReportSection* pageFooter = find(ReportSection::Kind::PageFooter);
    const ReportSection* reportFooter = find(ReportSection::Kind::ReportFooter);

    // The top of the page footer; a body band that would cross it starts a new page.
    const double footerTop = paperHeight - bottomMargin - (pageFooter ? pageFooter->height : 0);
    // Without a detail section there are no rows, so header and footer bands get row -1.
    const int rowCount = detail ? int(bound.data.rows.size()) : 0;
    double y = topMargin;
    bool bodyOnPage = false; // something below the page header: a section that still doesn't fit stays
    // The row of the last band placed, given to the page footer.
    int lastRow = -1;

    auto endPage = [&] {
        if (pageFooter)
            build(*pageFooter, lastRow, footerTop, out.pages.back().items);
    };
    // The page header is built with the row that begins the page.
    auto newPage = [&](int row) {
        out.pages.emplace_back();
        y = topMargin;
        bodyOnPage = false;
        if (pageHeader)
            y += build(*pageHeader, row, y, out.pages.back().items);
    };
    // The band is built at 0 to learn its height first, then moved to its page position.
    auto place = [&](const ReportSection& s, int row) {
        std::vector<ReportItem> items;
        const double h = build(s, row, 0, items);
        // On a page that has no body yet, a band taller than the room is placed anyway, so a new
        // page is never opened for nothing.
        if (y + h > footerTop && bodyOnPage) {
            endPage();
            newPage(row);
        }
        for (auto& it : items) {
            it.rect.translate(0, y);
            it.line.translate(0, y);
            out.pages.back().items.push_back(std::move(it));
        }
        y += h;
        bodyOnPage = true;
        lastRow = row;
    };

    // The report header comes above the page header on the first page only.
    out.pages.emplace_back();
    if (reportHeader) {
        y += build(*reportHeader, rowCount ? 0 : -1, y, out.pages.back().items);
    }
    if (pageHeader)
        y += build(*pageHeader, rowCount ? 0 : -1, y, out.pages.back().items);
    for (int r = 0; r < rowCount; ++r)
        place(*detail, r);
    // Placed like a band, so the report footer can start a page of its own.
    if (reportFooter)
        place(*reportFooter, rowCount - 1);
    // Closes the last page with its footer.
    endPage();
    return out;
}

// Layout runs first, so a layout error is raised before any window opens.
void Report::showModal()
{
    const LaidOutReport laid = layout();
    if (previewHook()) {
        // A copy is called, so the hook may replace itself through setReportPreviewHook while it
        // runs.
        auto hook = previewHook();
        hook(laid);
        return;
    }
    ModalWindow<ReportPreview> preview(new ReportPreview(laid));
    preview->showModal();
}

void setReportPreviewHook(std::function<void(const LaidOutReport&)> hook) { previewHook() = std::move(hook); }

} // namespace platform
