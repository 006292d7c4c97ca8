#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace platform {
class FCommand;
class FText;
class Image;
class Label;
class PictureBox;
} // namespace platform

namespace VaroltoBase {

// A button of the tool bar down the left side of a module window.
struct ToolButton {
    const char* name;
    const char* caption;
    int top;              // twips from the top of the tool bar
    bool toolBar = true;  // shaded as the tool bar ("ToolShadow") or as the window ("AppShadow")
};

// The tool bar's title band (Picture2, coloured as an active title bar) with
// the centred title Label1, across the top of the bar.
platform::Label* addTitleBand(platform::PictureBox* bar, int widthTwips, const QString& title);

// The tool bar's commands, each 1695 x 495 at 240 from the bar's left edge.
void addToolButtons(QWidget* bar, const std::vector<ToolButton>& buttons);

// A flat text field with its caption to the left, level with its top
// (twips); no caption when `label` is null, no limit when maxLength is 0.
platform::FText* addLabelledField(QWidget* parent, const char* name, const char* labelName, const char* label,
                                  int left, int top, int width, int maxLength, int labelLeft);

// The widest texts that a box of a figure shows: the amount of the range
// farthest below zero in the amount form ("#,0.00"), and a stock quantity of
// nine digits below zero. A code's is platform::widestCode.
QString widestAmount();
QString widestQuantity();

// Widens a one-line box from its left edge, where it is narrower, so that it
// shows `text` whole in its font, with half a character to spare for the
// rounding of a rescaled layout. Gives the box's new right edge (pixels).
int widenFor(platform::FText* box, const QString& text);
// The same towards the box's left, its right edge kept; its caption, when
// given, ends before it.
void widenLeftFor(platform::FText* box, const QString& text, QWidget* caption);

// A setting of section "Generale" of the host's application "Telvano".
QString hostSetting(const char* key);

// The pictures of the settings "ToolBar" and "Sfondo" into their hidden
// holders; a picture that cannot be read leaves its holder empty.
void loadChromePictures(platform::Image* toolBar, platform::Image* background);

// "Mode" as a yes/no value: true tiles the pictures. Raises when the setting
// is not a yes/no value, so the caller keeps what it had.
bool tileModeSetting();

// The tool-bar picture over the bar and the background over every page,
// tiled or stretched.
void paintChrome(platform::PictureBox* bar, const QList<platform::PictureBox*>& pages, const platform::Image* toolBar,
                 const platform::Image* background, bool tile);

// The focus after a command that changes a record window's state, away from
// the tool-bar command after the one pressed (a Space would press it): while
// `editing`, in `card` (its first field that takes typing, when the focus is
// elsewhere); else on `list` when its page is in front, else on "Nuovo..."
// (`nuovo`) when it is enabled.
void settleRecordFocus(bool editing, QWidget* card, QWidget* list, QWidget* nuovo);

// Each of `commands` runs `settle` after its own click.
void settleFocusAfter(const QList<platform::FCommand*>& commands, const std::function<void()>& settle);

} // namespace VaroltoBase
