/*
 * Checks the window operations of Application on a Card: ClearText empties FText and TextBox
 * controls and sets FCheck and FOption values to 0, while combo boxes, flat drop-downs and masked
 * boxes keep what they held. LockText locks the text controls but leaves them enabled, and it
 * disables lists and checks; called with false it undoes both. Controls are picked by their type
 * name compared with letter case, and a nested control inside a frame is reached too. FlatListView
 * flips a list's header buttons, so two calls restore the header, and each operation fails with
 * ErrObjectNotSet when given no window or list.
 */
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/EditControls.h"
#include "platform/forms/ListView.h"
#include "services/Application.h"

#include <QHeaderView>
#include <QLabel>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A window with one control of each kind the two operations look at, and
// some they must leave alone.
struct Card : QWidget {
    FText* codice = new FText(this, "Codice");
    TextBox* note = new TextBox(this, "Note", true);
    FCheck* check = new FCheck(this, "Attivo");
    FFrame* frame = new FFrame(this, "Frame1");
    // The option sits inside the frame, not directly on the card, so the expectations on it show
    // that both operations reach nested controls.
    FOption* option = new FOption(frame, "Privato");
    ComboBox* combo = new ComboBox(this, "Categoria", true);
    FCombo* fcombo = new FCombo(this, "TxtGruppo");
    MaskEdBox* mask = new MaskEdBox(this, "Data");

    Card()
    {
        codice->setText("CL00001");
        note->setText("riga\r\nriga");
        // Every control starts away from its empty state, so any control the operation touched
        // would show a change.
        check->setValue(1);
        option->setValue(1);
        combo->AddItem("A");
        combo->AddItem("B");
        // The index is 1 rather than 0, so a reset to the first item or to no item would fail the
        // check.
        combo->setListIndex(1);
        fcombo->AddItem("Privati");
        fcombo->setListIndex(0);
        mask->setText("12");
    }
};

TEST(ApplicationWindowsTest, ClearTextEmptiesTextsAndChecksOnly)
{
    Card card;
    VaroltoData::Application app;
    app.ClearText(&card);
    EXPECT_EQ(card.codice->text(), "");
    EXPECT_EQ(card.note->text(), "");
    EXPECT_EQ(card.check->Value(), 0);
    EXPECT_EQ(card.option->Value(), 0);
    EXPECT_EQ(card.combo->ListIndex(), 1);
    EXPECT_EQ(card.fcombo->text(), "Privati");
    EXPECT_EQ(card.mask->text(), "12");
}

TEST(ApplicationWindowsTest, LockThenUnlockLeavesEveryFieldEditableAndEnabled)
{
    Card card;
    // The flat drop-down is disabled before the lock, so after the unlock it shows that LockText
    // never enables this kind of control.
    card.fcombo->setEnabled(false);
    VaroltoData::Application app;

    app.LockText(&card, true);
    EXPECT_TRUE(card.codice->Locked());
    EXPECT_TRUE(card.note->Locked());
    // Locking keeps a text control enabled, so it can still be focused and read, while the combo,
    // the check and the option are disabled.
    EXPECT_TRUE(card.codice->isEnabled());
    EXPECT_FALSE(card.combo->isEnabled());
    EXPECT_FALSE(card.check->isEnabled());
    EXPECT_FALSE(card.option->isEnabled());

    app.LockText(&card, false);
    EXPECT_FALSE(card.codice->Locked());
    EXPECT_FALSE(card.note->Locked());
    EXPECT_TRUE(card.combo->isEnabled());
    EXPECT_TRUE(card.check->isEnabled());
    EXPECT_TRUE(card.option->isEnabled());
    // Flat drop-downs are not the operation's.
    EXPECT_FALSE(card.fcombo->isEnabled());
}

TEST(ApplicationWindowsTest, TypeNamesMatchWithLetterCase)
{
    QWidget form;
    auto* other = new FText(&form, "Altro");
    other->setText("resta");
    // The type name is written in lower case, so the comparison, which keeps letter case, does not
    // see an FText and both operations pass it by.
    setTypeName(other, "ftext");
    VaroltoData::Application app;
    app.ClearText(&form);
    app.LockText(&form, true);
    EXPECT_EQ(other->text(), "resta");
    EXPECT_FALSE(other->Locked());
}

TEST(ApplicationWindowsTest, AControlWithoutTheMemberFailsThereAndTheOnesBeforeKeepTheirState)
{
    QWidget form;
    auto* first = new FText(&form, "Primo");
    first->setText("a");
    auto* odd = new QLabel(&form);
    // The label claims the type name FCheck but has no Value member, so ClearText fails at it with
    // ErrNotSupported. The walk goes in creation order: the first FText is already emptied and the
    // last one keeps "b".
    setTypeName(odd, "FCheck");
    auto* last = new FText(&form, "Ultimo");
    last->setText("b");
    VaroltoData::Application app;
    try {
        app.ClearText(&form);
        FAIL() << "a control that refuses Value makes ClearText fail";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrNotSupported);
    }
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(last->text(), "b");
}

TEST(ApplicationWindowsTest, FlatListViewTwiceRestoresTheHeader)
{
    ListView list;
    VaroltoData::Application app;
    const bool before = headerButtons(&list);
    app.FlatListView(&list);
    // The header's clickable sections follow the button state, so both values turn away from the
    // starting value.
    EXPECT_NE(headerButtons(&list), before);
    EXPECT_NE(list.header()->sectionsClickable(), before);
    app.FlatListView(&list);
    EXPECT_EQ(headerButtons(&list), before);
}

TEST(ApplicationWindowsTest, NoWindowOrListIsAnObjectError)
{
    VaroltoData::Application app;
    // Each of the three entry points is called with nullptr and must throw ErrObjectNotSet rather
    // than return.
    for (const auto& call : std::vector<std::function<void()>>{[&] { app.ClearText(nullptr); },
                                                                [&] { app.LockText(nullptr, true); },
                                                                [&] { app.FlatListView(nullptr); }}) {
        try {
            call();
            ADD_FAILURE();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), ErrObjectNotSet);
        }
    }
}

} // namespace
