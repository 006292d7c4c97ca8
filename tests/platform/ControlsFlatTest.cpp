/*
 * Tests the flat controls and the plain Label through both the mouse and code. Toggle commands and
 * option groups are checked for when a change runs onClick. Other cases cover shading against the
 * form's colour, list index and text syncing on combos, and the focus look of commands. Each
 * control gets its own parent widget or none, so its state is not shared between tests.
 */
#include "support/WidgetDriver.h"

#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Controls.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(FCommandTest, ToggleIsPressedBeforeItsClickRunsAndCodeRunsNoClick)
{
    FCommand filtro(nullptr, "BtnCerca", "Filtro non attivo");
    filtro.setToggle(true);
    QList<bool> seen;
    // The handler reads Value as it runs, so seen records true then false: the toggle flips before
    // onClick is called.
    filtro.onClick = [&] { seen << filtro.Value(); };
    filtro.click();
    filtro.click();
    EXPECT_EQ(seen, (QList<bool>{true, false}));

    // Setting Value from code, directly or through the property system, changes it without a
    // click, so seen keeps its two entries.
    filtro.setValue(true);
    filtro.setProperty("Value", false);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_FALSE(filtro.Value());
}

TEST(FCommandTest, MouseClickRunsClickButNotWhenDisabled)
{
    FCommand b(nullptr, "BtnSalva", "Salva");
    b.resize(100, 30);
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    drive::click(&b);
    // Once disabled, neither a mouse click nor click() runs onClick, leaving the count from the
    // first click alone.
    b.setEnabled(false);
    drive::click(&b);
    b.click();
    EXPECT_EQ(clicks, 1);
}

TEST(FCommandTest, TheButtonWithTheKeyboardFocusShowsIt)
{
    QWidget form;
    form.resize(300, 100);
    FCommand first(&form, "BtnNuovo", "Nuovo...");
    FCommand second(&form, "BtnModifica", "Modifica");
    first.setGeometry(10, 10, 113, 33);
    second.setGeometry(10, 50, 113, 33);
    form.show();
    drive::activate(&form);
    auto look = [](FCommand& b) { return b.grab().toImage(); };
    // Focusing the second button first captures the first without focus, so that image must change
    // when it gains focus and return when it loses it.
    second.setFocus(Qt::TabFocusReason);
    const QImage unfocused = look(first);
    first.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(first.hasFocus());
    EXPECT_NE(look(first), unfocused);
    second.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(look(first), unfocused);
}

TEST(FlatControlsTest, EveryFlatControlHasItsTypeNameAndShading)
{
    QWidget form;
    new FText(&form, "T");
    new FCommand(&form, "C");
    new FCombo(&form, "D");
    new FFrame(&form, "F");
    new FCheck(&form, "K");
    new FOption(&form, "O");
    QStringList types;
    for (QWidget* w : formControls(&form)) {
        types << typeName(w);
        // setProperty returns true only for a declared property, so this checks that each
        // control's meta-object carries light and ToolBar.
        EXPECT_TRUE(w->setProperty("light", -30)) << qPrintable(w->objectName());
        EXPECT_TRUE(w->setProperty("ToolBar", true));
        EXPECT_EQ(w->property("light").toInt(), -30);
        EXPECT_TRUE(QMetaObject::invokeMethod(w, "PaintTransparent"));
    }
    EXPECT_EQ(types, (QStringList{"FText", "FCommand", "FCombo", "FFrame", "FCheck", "FOption"}));
}

TEST(FlatControlsTest, PaintTransparentShadesTheColourBehind)
{
    QWidget form;
    QPalette p = form.palette();
    p.setColor(QPalette::Window, QColor(100, 100, 100));
    form.setPalette(p);
    FCommand b(&form, "B");
    // light shifts the window grey of 100 per channel: -30 gives 70, and +200 gives 300, clamped
    // to 255.
    b.setLight(-30);
    b.PaintTransparent();
    EXPECT_EQ(b.palette().color(QPalette::Button), QColor(70, 70, 70));
    b.setLight(200);
    b.PaintTransparent();
    EXPECT_EQ(b.palette().color(QPalette::Button), QColor(255, 255, 255));
}

TEST(FComboTest, ListIndexTextAndItems)
{
    FCombo iva(nullptr, "CmbIva", true);
    EXPECT_EQ(iva.ListIndex(), -1);
    int clicks = 0;
    iva.onClick = [&] { ++clicks; };
    iva.AddItem("Aliquota 22%");
    iva.AddItem("Esente");
    EXPECT_EQ(iva.ListCount(), 2);
    // The three index changes (to 1, to 0 by matching text, and to -1 by unmatched text) give the
    // count of 3, so AddItem runs no click.
    iva.setListIndex(1);
    EXPECT_EQ(iva.text(), "Esente");
    iva.setText("Aliquota 22%");
    EXPECT_EQ(iva.ListIndex(), 0);
    iva.setText("nessuna");
    EXPECT_EQ(iva.ListIndex(), -1);
    EXPECT_EQ(clicks, 3);
    iva.Clear();
    EXPECT_EQ(iva.ListCount(), 0);
}

TEST(FComboTest, EditableTextIsFreeAndKeepsTheList)
{
    // Without the third argument the combo is editable, so a text outside the list is kept and the
    // list is left as it was.
    FCombo gruppo(nullptr, "TxtGruppo");
    gruppo.AddItem("Privati");
    gruppo.setText("Altro gruppo");
    EXPECT_EQ(gruppo.property("text").toString(), "Altro gruppo");
    EXPECT_EQ(gruppo.ListCount(), 1);
    gruppo.setText("");
    EXPECT_EQ(gruppo.text(), "");
}

TEST(FOptionTest, ValueZeroClearsTheChosenOptionOfAGroup)
{
    QWidget form;
    FOption a(&form, "A"), b(&form, "B");
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    // Options under one parent form a group, so choosing a clears b. The count of 2 holds since
    // being cleared by a runs none of b's handler.
    b.setValue(1);
    EXPECT_EQ(b.Value(), 1);
    a.setValue(1);
    EXPECT_EQ(b.Value(), 0);
    a.setValue(0);
    EXPECT_EQ(a.Value(), 0);
    EXPECT_EQ(b.Value(), 0);
    b.setValue(1);
    EXPECT_EQ(a.Value(), 0);
    EXPECT_EQ(clicks, 2);
}

TEST(FCheckTest, ValueIsZeroOrOneAndItsChangeRunsClick)
{
    FCheck c(nullptr, "Chk");
    int clicks = 0;
    c.onClick = [&] { ++clicks; };
    // A change through the property runs click (0 to 1), repeating 1 runs none, and 0 runs one
    // more, for a total of 2.
    c.setProperty("Value", 1);
    EXPECT_EQ(c.Value(), 1);
    c.setValue(1);
    c.setValue(0);
    EXPECT_EQ(clicks, 2);
}

TEST(LabelTest, AMouseClickRunsClick)
{
    Label l(nullptr, "Label14", "E-mail:");
    l.resize(80, 20);
    int clicks = 0;
    l.onClick = [&] { ++clicks; };
    drive::click(&l);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(typeName(&l), "Label");
}

} // namespace
