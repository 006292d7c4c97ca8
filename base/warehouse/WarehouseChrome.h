#pragma once
#include "services/FormStretch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPixmap;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace platform {
class Form;
class Image;
class PictureBox;
} // namespace platform

namespace VaroltoBase {

// The layout and chrome that the warehouse windows (movements, jobs, stock
// levels, inventory) share: each follows its own size by rescaling its
// layout, painting the user's pictures onto its containers' kept drawings,
// setting its list columns as fractions of the list's width, holding its list
// against the edges of the list page, and shading its flat controls.
//
// A window owns one, set up for it, and calls load() and capture() at its
// load and resize() from its resize handling. It finds its controls by name:
// the pictures Image1 (tool bar) and Image2 (background), made hidden when the
// window has none, the tool bar Picture1, the pages Cont1 and Cont2, the lists
// and, for the list-page rules, ListView1, Command1, Command2, Frame1, Frame2.
class WarehouseChrome : public QObject {
    Q_OBJECT
public:
    // One step of the window's resize handling.
    enum class Step {
        Rescale,       // FormStretch.Resize
        Pictures,      // background and tool-bar pictures
        Columns,       // the widths of the first list of `columns`
        SecondColumns, // the widths of the second list of `columns`
        Gauge,         // the window's gauge drawing, given to resize()
        Shading,       // FormStretch.PaintAllTransparent
    };
    // A list whose column widths are fractions of its width: column i gets
    // width / divisors[i]; columns beyond the divisors keep their width. The
    // giver (the description) gives the room that the other columns need to
    // show their cells whole and that the vertical scroll bar takes.
    struct ListColumns {
        QString list;
        std::vector<double> divisors;
        std::vector<int> rightAligned; // columns from 0: headings by setColumnWidths, rows by alignedRow
        int giver = -1;                // none: the shares stand as they are
    };
    // What the list page does when its size changes.
    enum class ListPageRule {
        None,
        ListAndPageButtons, // list over the page, paging buttons at its foot
        ListAndFrames,      // detail frames at the foot, the list above them
    };
    struct Setup {
        std::vector<Step> steps;
        QStringList backgroundOn; // containers of the background, in order
        // The tool-bar picture tiles up to the tool bar's inner size instead
        // of the window's.
        bool toolBarTilesWithinItself = false;
        std::vector<ListColumns> columns;
        ListPageRule rule = ListPageRule::None;
    };

    // The four windows' set-ups.
    static Setup movements(); // FMagazzinoC
    static Setup jobs();      // FMagazzinoS
    static Setup stockLevels(); // AFScorta
    static Setup inventory(); // FInventario

    WarehouseChrome(platform::Form* window, Setup setup);

    // What a list's columns need, by column, in pixels, to show their cells
    // whole (the window's codes and figures); none without it.
    std::function<std::vector<int>(QTreeWidget*)> cellNeeds;

    // At load: the pictures of "Sfondo" and "ToolBar" and the display mode of
    // "Mode" from the settings; each read skips its own failure.
    void load();
    // The layout as it stands becomes the one that later resizes scale.
    void capture();
    // The resize handling: the set-up's steps in order, each skipping its
    // own failure. `gauge` is the Gauge step.
    void resize(const std::function<void()>& gauge = {});

    // The steps, for a window that runs one alone.
    void paintPictures();
    void setColumnWidths(const ListColumns& columns);
    void applyListPageRule();

    bool tiled() const { return tiled_; }
    platform::Image* background() const { return Image2; }

    // Paints a picture onto containers: tiled at its natural size from 0,0
    // while the tile's corner lies within `bounds` (both edges included), or
    // stretched once over each container's inner size.
    static void paintPicture(const QPixmap& picture, bool tiled, const QSize& bounds,
                             const std::vector<platform::PictureBox*>& on);
    // Sets a list's column widths as fractions of its width, hidden meanwhile.
    static void setColumnWidths(QTreeWidget* list, const std::vector<double>& divisors,
                                const std::vector<int>& rightAligned = {});
    static void widenToHeaders(QTreeWidget* list, int columns);
    // A list row of texts whose right-aligned columns are so from the start:
    // the row answers their alignment itself, storing nothing per row, so
    // that neither making it nor a resize changes a cell.
    static QTreeWidgetItem* alignedRow(const QStringList& texts, const std::vector<int>& rightAligned);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::Image* image(const char* name);
    platform::PictureBox* container(const QString& name) const;
    template <class T>
    T* control(const char* name) const;

    QPointer<platform::Form> window_;
    Setup setup_;
    VaroltoData::FormStretch stretch_;
    platform::Image* Image1 = nullptr; // tool-bar picture
    platform::Image* Image2 = nullptr; // background picture
    bool tiled_ = false;
};

// Runs a command; a failure (a refused statement, no printer) is told in a
// message box and the window carries on.
void reportFailure(const std::function<void()>& command);

} // namespace VaroltoBase
