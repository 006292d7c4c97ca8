#include "support/WidgetDriver.h"

#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Controls.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

using platform::FText;
using platform::TextBox;
using platform::TextField;

namespace {

// One single-line and one multi-line field, to run each case on both.
std::unique_ptr<TextField> field(bool multiLine)
{
    return std::make_unique<FText>(nullptr, QStringLiteral("Campo"), multiLine);
}

class TextFieldTest : public ::testing::TestWithParam<bool> {};

TEST_P(TextFieldTest, ChangeRunsOncePerChangeAndNotForTheSameText)
{
    auto f = field(GetParam());
    QStringList seen;
    f->onChange = [&] { seen << f->text(); };
    f->setText("abc");
    f->setText("abc");
    drive::type(f.get(), "d");
    f->setText("");
    f->setText("");
    EXPECT_EQ(seen, (QStringList{"abc", "abcd", ""}));
}

TEST_P(TextFieldTest, ChangeFromAHandlerRunsNestedBeforeTheOuterGoesOn)
{
    // A field that corrects itself: a non-number becomes "0" at once, and the
    // correction's own notification runs inside the first one.
    auto f = field(GetParam());
    QStringList log;
    f->onChange = [&] {
        const QString t = f->text();
        log << "in " + t;
        bool ok = false;
        t.toInt(&ok);
        if (!ok)
            f->setText("0");
        log << "out " + t;
    };
    f->setText("x");
    EXPECT_EQ(log, (QStringList{"in x", "in 0", "out 0", "out x"}));
    EXPECT_EQ(f->text(), "0");
}

TEST_P(TextFieldTest, KeyPressCanDropAKeyAndBackspaceReachesIt)
{
    auto f = field(GetParam());
    QList<int> codes;
    f->onKeyPress = [&](int& k) {
        codes << k;
        if (k >= '0' && k <= '9')
            k = 0;
    };
    drive::type(f.get(), "a1b2");
    drive::key(f.get(), Qt::Key_Backspace);
    drive::key(f.get(), Qt::Key_Delete);
    drive::key(f.get(), Qt::Key_Left);
    EXPECT_EQ(codes, (QList<int>{'a', '1', 'b', '2', 8}));
    EXPECT_EQ(f->text(), "a");
}

TEST_P(TextFieldTest, KeyPressCanTypeAnotherCharacter)
{
    auto f = field(GetParam());
    f->onKeyPress = [](int& k) { k = QChar(k).toUpper().unicode(); };
    drive::type(f.get(), "ab");
    EXPECT_EQ(f->text(), "AB");
}

TEST_P(TextFieldTest, MaxLengthLimitsTypingOnly)
{
    auto f = field(GetParam());
    f->setMaxLength(3);
    drive::type(f.get(), "abcde");
    EXPECT_EQ(f->text(), "abc");
    f->setText("from code, longer");
    EXPECT_EQ(f->text(), "from code, longer");
    f->setText("ab");
    f->setSelStart(2);
    drive::type(f.get(), "xy");
    EXPECT_EQ(f->text(), "abx");
}

TEST_P(TextFieldTest, TextFromCodeBeyondMaxLengthCanBeShortenedButNotLengthened)
{
    auto f = field(GetParam());
    f->setMaxLength(3);
    f->setText("abcdef");
    f->setSelStart(6);
    drive::key(f.get(), Qt::Key_Backspace);
    EXPECT_EQ(f->text(), "abcde");
    drive::type(f.get(), "x");
    EXPECT_EQ(f->text(), "abcde");
    f->setSelStart(0);
    f->setSelLength(5);
    drive::type(f.get(), "z");
    EXPECT_EQ(f->text(), "z");

    // A key that the handler turns into another is limited all the same.
    f->onKeyPress = [](int& k) { k = QChar(k).toUpper().unicode(); };
    drive::type(f.get(), "bcd");
    EXPECT_EQ(f->text(), "zBC");
}

TEST_P(TextFieldTest, LockedRefusesTypingButStillHearsKeys)
{
    auto f = field(GetParam());
    f->setText("fisso");
    f->setLocked(true);
    int keys = 0;
    f->onKeyPress = [&](int&) { ++keys; };
    drive::type(f.get(), "zz");
    EXPECT_EQ(f->text(), "fisso");
    EXPECT_EQ(keys, 2);
    EXPECT_NE(f->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(f->property("Locked").toBool());
}

TEST_P(TextFieldTest, SelectionCoversWhatWasAsked)
{
    auto f = field(GetParam());
    f->setText("12345");
    f->setSelStart(0);
    f->setSelLength(f->text().size());
    EXPECT_EQ(f->SelStart(), 0);
    EXPECT_EQ(f->SelLength(), 5);
    EXPECT_EQ(f->SelText(), "12345");
    drive::type(f.get(), "9");
    EXPECT_EQ(f->text(), "9");
}

INSTANTIATE_TEST_SUITE_P(SingleAndMultiLine, TextFieldTest, ::testing::Bool());

TEST(TextBoxTest, MultiLineGivesBackCrLfExactlyAndTypedLinesEndInCrLf)
{
    TextBox note(nullptr, "Note", true);
    EXPECT_EQ(platform::typeName(&note), "TextBox");
    const QString stored = "riga uno\r\nriga due\r\n\r\nfine";
    note.setText(stored);
    EXPECT_EQ(note.text(), stored);
    EXPECT_EQ(note.property("text").toString(), stored);

    note.setText("a");
    note.setSelStart(1);
    drive::key(&note, Qt::Key_Return, "\r");
    drive::type(&note, "b");
    EXPECT_EQ(note.text(), "a\r\nb");
}

TEST(TextBoxTest, SwitchingToMultiLineKeepsTextAndState)
{
    TextBox box(nullptr, "Box");
    box.setText("uno");
    box.setLocked(true);
    box.setMultiLine(true);
    EXPECT_TRUE(box.MultiLine());
    EXPECT_EQ(box.text(), "uno");
    drive::type(&box, "x");
    EXPECT_EQ(box.text(), "uno");
}

// Focus moves need an active window.
class TextFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        a = new FText(&window, "A");
        b = new FText(&window, "B");
        b->move(0, 50);
        drive::activate(&window);
        a->SetFocus();
    }
    QWidget window;
    FText* a = nullptr;
    FText* b = nullptr;
};

TEST_F(TextFocusTest, ValidateThenLostFocusWhenTheFocusMoves)
{
    QStringList log;
    a->onValidate = [&](bool&) { log << "validate"; };
    a->onLostFocus = [&] { log << "lost"; };
    b->onGotFocus = [&] { log << "b got"; };
    ASSERT_TRUE(a->hasFocus());
    b->SetFocus();
    EXPECT_EQ(log, (QStringList{"validate", "lost", "b got"}));
    EXPECT_TRUE(b->hasFocus());
}

TEST_F(TextFocusTest, CancelledValidateKeepsTheFocusAndSkipsLostFocus)
{
    int lost = 0;
    a->onValidate = [&](bool& cancel) { cancel = a->text().isEmpty(); };
    a->onLostFocus = [&] { ++lost; };
    b->SetFocus();
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(lost, 0);
    a->setText("ok");
    b->SetFocus();
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(lost, 1);
}

} // namespace
