/*
 * Builds and manages pieces shared by the module windows: the tool bar's title band and commands,
 * captioned text fields, and box widths that fit the widest amount or quantity. It also reads the
 * host's Telvano settings and chrome pictures, and decides where the focus lands after a record
 * command. Placement given in twips goes through moveTwips, while widenFor and widenLeftFor work
 * in pixels on widgets already placed. settleFocusAfter wraps each command's click so a settle
 * function, typically calling settleRecordFocus, runs after the command's own handler.
 */
#include "base/WindowParts.h"

#include "platform/controls/FlatControls.h"
#include "platform/forms/Display.h"
#include "platform/forms/Picture.h"
#include "platform/runtime/Steps.h"
#include "platform/runtime/Variant.h"
#include "platform/settings/Settings.h"

#include <QLineEdit>
#include <QStyle>
#include <cmath>

namespace VaroltoBase {

platform::Label* addTitleBand(platform::PictureBox* bar, int widthTwips, const QString& title)
{
    auto* band = new platform::PictureBox(bar, QStringLiteral("Picture2"));
    // The band is 615 twips high and the label sits 120 down with height 375, leaving 120 below it
    // too (120 + 375 + 120 = 615).
    platform::moveTwips(band, 0, 0, widthTwips, 615);
    band->setBackColour(platform::systemColour(platform::SystemColour::ActiveTitleBar));
    auto* label = new platform::Label(band, QStringLiteral("Label1"), title);
    platform::moveTwips(label, 0, 120, widthTwips, 375);
    label->setAlignment(Qt::AlignCenter);
    platform::setFontSize(label, 9.75);
    // The text colour goes through the label's palette, so it matches the active title bar's text
    // colour over the band's colour.
    QPalette titlePalette = label->palette();
    titlePalette.setColor(QPalette::WindowText, platform::systemColour(platform::SystemColour::ActiveTitleBarText));
    label->setPalette(titlePalette);
    return label;
}

void addToolButtons(QWidget* bar, const std::vector<ToolButton>& buttons)
{
    for (const auto& b : buttons) {
        auto* cmd = new platform::FCommand(bar, QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        // Every command is 240 twips from the bar's left edge at the top its entry gives, so the
        // caller's tops set the order down the bar.
        platform::moveTwips(cmd, 240, b.top, 1695, 495);
        cmd->setToolBar(b.toolBar);
        cmd->setLight(-30);
        // Dropping the edit or closing the window throws the boxes' texts
        // away: a box left for them refuses nothing, and one click does it.
        const QByteArray name(b.name);
        if (name == "BtnAnnulla" || name == "BtnChiudi")
            platform::setCausesValidation(cmd, false);
    }
}

platform::FText* addLabelledField(QWidget* parent, const char* name, const char* labelName, const char* label,
                                  int left, int top, int width, int maxLength, int labelLeft)
{
    if (label) {
        auto* l = new platform::Label(parent, QString::fromLatin1(labelName), QString::fromUtf8(label));
        // The caption ends 60 twips before the field: with labelLeft 120 and left 1800 it is 1620
        // wide.
        platform::moveTwips(l, labelLeft, top, left - labelLeft - 60, 255);
    }
    auto* f = new platform::FText(parent, QString::fromLatin1(name));
    platform::moveTwips(f, left, top, width, 285);
    // A maxLength of 0 or less sets no limit.
    if (maxLength > 0)
        f->setMaxLength(maxLength);
    return f;
}

QString widestAmount() { return platform::format(platform::Variant(-922337203685477.0), QStringLiteral("#,0.00")); }

QString widestQuantity() { return platform::format(platform::Variant(-999999999.0), QStringLiteral("#,0")); }

int widenFor(platform::FText* box, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box->editor())) {
        const QFontMetricsF metrics(edit->font());
        const QMargins margins = edit->textMargins();
        // The frame width is counted only when the editor draws a frame, and is added once for
        // each side below.
        const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        // the editor keeps two pixels a side; the box's own frame lies around it
        const int needed = int(std::ceil(metrics.horizontalAdvance(text) + metrics.averageCharWidth() / 2)) + 4
                           + 2 * frame + margins.left() + margins.right() + box->width() - box->contentsRect().width();
        // needed adds four things to the text's advance. First, half an average character. Second,
        // 4 pixels of editor padding. Third, both frame sides and the text margins. Fourth,
        // whatever the box takes outside its contents rect. The box only grows, never shrinks.
        if (box->width() < needed)
            box->resize(needed, box->height());
    }
    // The right edge is returned even when the editor is not a QLineEdit and nothing was resized.
    return box->x() + box->width();
}

void widenLeftFor(platform::FText* box, const QString& text, QWidget* caption)
{
    // The right edge is taken before widening so the box can be moved back onto it: a box at x
    // 100, width 50, grown to 80, moves to x 70.
    const int right = box->x() + box->width();
    widenFor(box, text);
    box->move(right - box->width(), box->y());
    // The caption is cut to end 4 pixels before the box, and never to a negative width.
    if (caption)
        caption->resize(std::max(0, box->x() - caption->x() - 4), caption->height());
}

QString hostSetting(const char* key)
{
    // An empty QString is passed as the default for an unset key.
    return platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QString::fromLatin1(key), QString());
}

void loadChromePictures(platform::Image* toolBar, platform::Image* background)
{
    // Both keys are read in one call in the order Sfondo, ToolBar. value() gives an empty path
    // where the list is short, and each load is best effort so one failure leaves the other
    // picture.
    const QStringList files = platform::GetSettings(QStringLiteral("Telvano"), QStringLiteral("Generale"),
                                                    {QStringLiteral("Sfondo"), QStringLiteral("ToolBar")});
    platform::bestEffort([&] { background->loadPicture(files.value(0)); });
    platform::bestEffort([&] { toolBar->loadPicture(files.value(1)); });
}

bool tileModeSetting()
{
    return platform::Variant(hostSetting("Mode")).toBool();
}

void paintChrome(platform::PictureBox* bar, const QList<platform::PictureBox*>& pages, const platform::Image* toolBar,
                 const platform::Image* background, bool tile)
{
    bar->setBackdrop(toolBar->Picture(), tile);
    for (auto* page : pages)
        page->setBackdrop(background->Picture(), tile);
}

namespace {

// In the first field of `page`, in Tab order, that takes typing.
void focusFirstField(QWidget* page)
{
    // Walks the window's focus chain once round, starting after the window and stopping when it
    // comes back to it.
    QWidget* window = page->window();
    QWidget* w = window;
    do {
        w = w->nextInFocusChain();
        // Skips widgets outside the page, hidden within the window, disabled, or not reachable by
        // Tab.
        if (!page->isAncestorOf(w) || !w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // Climbs from the widget towards the page to the TextField that owns it. A locked field
        // ends the climb and the walk moves on, as does a widget with no TextField above it.
        for (QWidget* p = w; p && p != page; p = p->parentWidget()) {
            if (auto* field = qobject_cast<platform::TextField*>(p)) {
                if (field->Locked())
                    break;
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    } while (w != window);
}

} // namespace

void settleRecordFocus(bool editing, QWidget* card, QWidget* list, QWidget* nuovo)
{
    if (editing) {
        QWidget* focused = card ? card->window()->focusWidget() : nullptr;
        // The focus is moved only when it is not already inside the card, so a field the user is
        // typing in keeps it.
        if (card && (!focused || !card->isAncestorOf(focused)))
            focusFirstField(card);
    } else if (list && list->isVisibleTo(list->window()) && list->isEnabled()) {
        list->setFocus(Qt::OtherFocusReason);
    } else if (nuovo && nuovo->isEnabled()) {
        nuovo->setFocus(Qt::OtherFocusReason);
    }
}

void settleFocusAfter(const QList<platform::FCommand*>& commands, const std::function<void()>& settle)
{
    // Null entries in commands are skipped.
    for (platform::FCommand* c : commands)
        if (c)
            c->onClick = [run = c->onClick, settle] {
                if (run)
                    run();
                settle();
            };
}

} // namespace VaroltoBase
