#include "support/WidgetDriver.h"

#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Controls.h"
#include "platform/runtime/Variant.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QMenu>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QMimeData>
#include <QTest>
#include <QTimer>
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
    f->setSelStart(3);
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

// The key filter of the numeric fields: the whole text followed by the key
// must be a number; Backspace always passes.
void numbersOnly(TextField* f)
{
    f->onKeyPress = [f](int& k) {
        if (k != 8 && !platform::isNumeric(f->text() + QChar(k)))
            k = 0;
    };
}

QWidget* dropTarget(TextField* f)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(f->editor());
    return area ? area->viewport() : f->editor();
}

// Drops a text where the field begins.
void dropText(TextField* f, const QString& text)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dropTarget(f), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dropTarget(f), &drop);
}

// Pastes through the editor's own context menu, as a user picks "Incolla".
void pasteByMenu(TextField* f)
{
    bool picked = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* a : menu->actions()) {
            if (a->objectName() == "edit-paste" || a->text().startsWith(pasteText)) {
                picked = true;
                a->trigger();
            }
        }
        menu->close();
    });
    QContextMenuEvent ask(QContextMenuEvent::Mouse, QPoint(2, 2), f->editor()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(f->editor(), &ask);
    EXPECT_TRUE(picked);
}

TEST_P(TextFieldTest, EditingKeysPassTheKeyFilter)
{
    auto f = field(GetParam());
    numbersOnly(f.get());
    f->show();
    QWidget* ed = f->editor();
    f->setText("1");
    QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f->SelText(), "1");
    QTest::keyClicks(ed, "3");
    EXPECT_EQ(f->text(), "3");

    QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3");
    QTest::keyClick(ed, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f->text(), "");
    QTest::keyClick(ed, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->text(), "3");
    f->setSelStart(1);
    QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->text(), "33");
    QTest::keyClick(ed, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(f->text(), "333");
}

// A paste gives what typing its characters one by one would: a key that the
// filter refuses is left out, and the rest goes in.
TEST_P(TextFieldTest, APastedTextGivesWhatTypingItWould)
{
    struct Case {
        QString text;
        int selStart, selLength;
        QString pasted;
        QString after;
    };
    const Case cases[] = {
        {"12", 2, 0, "3", "123"},
        {"12", 2, 0, "4a", "124"},      // the letter left out
        {"", 0, 0, "10%", "10"},
        {"", 0, 0, "€ 1.234,50", "1.234,50"},
        {"1,5", 0, 3, "x", "1,5"},      // nothing typed: the selection stays
        {"", 0, 0, "1,5", "1,5"},
        {"1,5", 0, 3, "7", "7"},        // over the selection
        {"1,5", 3, 0, ",2", "1,52"},    // the second comma left out
        {"", 0, 0, "25\n", "25"},       // a copied cell ends its line
        {"9", 0, 1, "", "9"},
    };
    using Paste = std::function<void(TextField*)>;
    const std::pair<const char*, Paste> roads[] = {
        {"Ctrl+V", [](TextField* f) { QTest::keyClick(f->editor(), Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](TextField* f) { QTest::keyClick(f->editor(), Qt::Key_Insert, Qt::ShiftModifier); }},
        {"menu", pasteByMenu},
    };
    for (const auto& [road, paste] : roads) {
        for (const Case& c : cases) {
            // in a multi-line field a line break is the Enter key
            if (GetParam() && c.pasted.contains('\n'))
                continue;
            SCOPED_TRACE(std::string(road) + " \"" + c.pasted.toStdString() + "\" into \"" + c.text.toStdString() + '"');
            auto f = field(GetParam());
            f->show();
            f->setText(c.text);
            numbersOnly(f.get());
            int changes = 0;
            f->onChange = [&] { ++changes; };
            f->setSelStart(c.selStart);
            f->setSelLength(c.selLength);
            QGuiApplication::clipboard()->setText(c.pasted);
            paste(f.get());
            EXPECT_EQ(f->text(), c.after);
            EXPECT_EQ(changes, c.after == c.text ? 0 : 1);
        }
    }

    // A drop is checked the same way, where it lands.
    auto f = field(GetParam());
    f->show();
    f->setText("12");
    numbersOnly(f.get());
    dropText(f.get(), "x");
    EXPECT_EQ(f->text(), "12");
    dropText(f.get(), "3");
    EXPECT_EQ(f->text(), "312");
}

TEST_P(TextFieldTest, APastedTextIsTypedThroughTheHandlerAndKeepsTheLimits)
{
    auto f = field(GetParam());
    f->show();
    QString seen;
    f->onKeyPress = [&](int& k) {
        seen += f->text() + '|';
        k = QChar(k).toUpper().unicode();
    };
    f->setText("x");
    f->setSelStart(1);
    QGuiApplication::clipboard()->setText("ab");
    QTest::keyClick(f->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->text(), "xAB");
    // Ctrl+V itself is heard, then each key sees the text the keys before it left
    EXPECT_EQ(seen, "x|x|xA|");

    // what fits goes in, through the handler too
    f->setMaxLength(4);
    QTest::keyClick(f->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->text(), "xABA");
    f->setLocked(true);
    f->setMaxLength(0);
    QTest::keyClick(f->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->text(), "xABA");
}

// A key that the handler turns into Backspace erases in a paste what it
// erases when typed: the last character typed, else the selection, else the
// character before the caret.
TEST_P(TextFieldTest, AKeyTurnedIntoBackspaceErasesAsTyped)
{
    struct Case {
        QString text;
        int selStart, selLength;
        QString pasted;
        QString after;
    };
    const Case cases[] = {
        {"x", 1, 0, "ab<c", "xac"},
        {"xy", 2, 0, "<<", ""},
        {"xyz", 1, 1, "<", "xz"},
        {"xyz", 1, 1, "<<a", "az"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.pasted.toStdString() + "\" into \"" + c.text.toStdString() + '"');
        auto f = field(GetParam());
        f->show();
        f->setText(c.text);
        f->onKeyPress = [](int& k) {
            if (k == '<')
                k = 8;
        };
        f->setSelStart(c.selStart);
        f->setSelLength(c.selLength);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(f->editor(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f->text(), c.after);
        // typed, the same keys leave the same text
        f->setText(c.text);
        f->setSelStart(c.selStart);
        f->setSelLength(c.selLength);
        QTest::keyClicks(f->editor(), c.pasted);
        EXPECT_EQ(f->text(), c.after);
    }
}

// An emoji is one character to the length, typed or pasted, as to the
// database: as many as the length go in, and no more.
TEST_P(TextFieldTest, AnEmojiIsOneCharacterToTheLength)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    auto f = field(GetParam());
    f->show();
    f->setMaxLength(3);
    for (int i = 0; i < 4; ++i)
        drive::key(f.get(), Qt::Key_unknown, smile);
    EXPECT_EQ(f->text(), smile.repeated(3));

    f->setText(QString());
    QGuiApplication::clipboard()->setText(smile.repeated(4));
    QTest::keyClick(f->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->text(), smile.repeated(3));
    // the last one selected and typed over
    f->setSelStart(4);
    f->setSelLength(2);
    drive::type(f.get(), "bc");
    EXPECT_EQ(f->text(), smile.repeated(2) + "b");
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

TEST(TextBoxTest, MultiLineShowsEveryKindOfLineEndAsOneBreak)
{
    const struct {
        QString set, shown;
    } cases[] = {
        {"a\r\nb", "a\nb"},           {"a\rb", "a\nb"},
        {"a\nb", "a\nb"},             {"a\r\r\nb", "a\n\nb"},
        {"a\r", "a\n"},               {"\r\na\r\n\r\n", "\na\n\n"},
        {"\r", "\n"},                 {"senza fine riga", "senza fine riga"},
    };
    TextBox note(nullptr, "Note", true);
    for (const auto& c : cases) {
        note.setText(c.set);
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(note.editor())->toPlainText(), c.shown) << c.set.toStdString();
        EXPECT_EQ(note.text(), c.set);
    }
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

// Where each line of the first `blocks` lines of an editor breaks, and its
// height: every line asked for as the editor asks for it.
QList<QList<int>> lineBreaks(QPlainTextEdit* edit, int blocks)
{
    QList<QList<int>> out;
    for (QTextBlock b = edit->document()->firstBlock(); b.isValid() && out.size() < blocks; b = b.next()) {
        const QRectF r = edit->document()->documentLayout()->blockBoundingRect(b);
        QList<int> breaks{int(r.height())};
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            breaks << b.layout()->lineAt(i).textStart();
        out << breaks;
    }
    return out;
}

// However often its width and font change and it is typed into, a
// multi-line field lays out the lines it shows as Qt's own editor of the same
// width and font does, and scrolls as far.
TEST(TextBoxTest, MultiLineWrapsItsLinesAsQtsOwnEditorDoes)
{
    QStringList lines{"Vendite per articolo dal 01/01/2024 al 31/12/2024, quantita' e valore di ogni articolo venduto",
                      "", "AR0000001  Articolo di prova numero 1            12    1.234,50",
                      QString(120, 'w'), "\tcon\ttabulazioni\te spazi   in fila", "fine"};
    for (int i = 0; i < 40; ++i)
        lines << QString("Riga %1 ").arg(i).repeated(i % 7 + 1);
    const QString text = lines.join("\r\n");

    TextBox note(nullptr, "Note", true);
    note.setVerticalScrollBar(true);
    QPlainTextEdit qts;
    qts.setFrameStyle(qobject_cast<QPlainTextEdit*>(note.editor())->frameStyle());
    auto* edit = qobject_cast<QPlainTextEdit*>(note.editor());
    ASSERT_NE(edit, nullptr);
    note.setText(text);
    qts.setPlainText(lines.join("\n"));
    note.show();
    qts.show();

    const struct {
        int width;
        double points;
        bool fixed;
    } steps[] = {{420, 8, true}, {900, 12, true}, {420, 8, true}, {300, 8.25, false}, {640, 11, false},
                 {200, 9, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.width);
        QFont f = step.fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont("DejaVu Sans");
        f.setPointSizeF(step.points);
        note.setFont(f);
        note.resize(step.width, 300);
        QApplication::processEvents();
        // Qt's editor in the font the field shows, at the same width
        qts.setFont(edit->document()->defaultFont());
        qts.resize(edit->size());
        QApplication::processEvents();
        ASSERT_EQ(qts.viewport()->width(), edit->viewport()->width());
        EXPECT_EQ(lineBreaks(edit, int(lines.size())), lineBreaks(&qts, int(lines.size())));
        // every line laid out now, both scroll as far
        QApplication::processEvents();
        EXPECT_EQ(edit->verticalScrollBar()->maximum(), qts.verticalScrollBar()->maximum());
        EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0);
    }

    // typed into, a line that now wraps wraps at the width shown
    note.setSelStart(int(lines[0].size() + 2 + 5));
    drive::type(&note, " aggiunto abbastanza da andare a capo ");
    QTextCursor at(qts.document()->findBlockByNumber(2));
    at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
    at.insertText(" aggiunto abbastanza da andare a capo ");
    QApplication::processEvents();
    EXPECT_EQ(edit->toPlainText(), qts.toPlainText());
    EXPECT_EQ(lineBreaks(edit, int(lines.size())), lineBreaks(&qts, int(lines.size())));
    QApplication::processEvents();
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), qts.verticalScrollBar()->maximum());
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

// A command that throws the fields' texts away (cancel, close) causes no
// validation: clicked, its field is left without a refusal and the click goes
// through at once; the next field the focus reaches validates as usual.
TEST_F(TextFocusTest, ACommandThatCausesNoValidationIsReachedWithoutOne)
{
    auto* cancel = new platform::FCommand(&window, "BtnAnnulla", "Annulla");
    cancel->move(0, 100);
    cancel->show();
    EXPECT_TRUE(platform::causesValidation(cancel));
    platform::setCausesValidation(cancel, false);
    EXPECT_FALSE(platform::causesValidation(cancel));
    QStringList log;
    a->onValidate = [&](bool& refused) {
        log << "validate";
        refused = true;
    };
    a->onLostFocus = [&] { log << "lost"; };
    cancel->onClick = [&] { log << "click"; };
    drive::click(cancel);
    EXPECT_EQ(log, (QStringList{"lost", "click"}));
    EXPECT_TRUE(cancel->hasFocus());

    log.clear();
    a->SetFocus();
    b->SetFocus();
    EXPECT_EQ(log, QStringList{"validate"});
    EXPECT_TRUE(a->hasFocus());
}

// A field that goes while it holds the focus (its window closing) runs none
// of its handlers and no check of its own as its editor loses the focus (the
// sanitizer run catches a check that reads the field half gone).
TEST_F(TextFocusTest, AFocusedFieldGoesWithoutHearingItsEditorLoseTheFocus)
{
    QStringList log;
    a->setMaxLength(5);
    a->setText("abc");
    a->onChange = [&] { log << "change"; };
    a->onValidate = [&](bool&) { log << "validate"; };
    a->onLostFocus = [&] { log << "lost"; };
    ASSERT_TRUE(a->hasFocus());
    delete a;
    a = nullptr;
    EXPECT_EQ(log, QStringList());
}

TEST_F(TextFocusTest, ASelectionMadeOnFocusStaysThroughTheClickThatBroughtIt)
{
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine);
        b->setMultiLine(multiLine);
        QApplication::processEvents(); // the new editor shows
        b->setText("0,00");
        b->onGotFocus = [&] {
            b->setSelStart(0);
            b->setSelLength(int(b->text().size()));
        };
        a->SetFocus();
        QWidget* target = multiLine ? static_cast<QAbstractScrollArea*>(b->editor())->viewport() : b->editor();
        drive::click(target, QPoint(3, 5));
        EXPECT_TRUE(b->hasFocus());
        EXPECT_EQ(b->SelLength(), 4);
        drive::type(b->editor(), "19,90");
        EXPECT_EQ(b->text(), "19,90");
        // a later click places the caret as usual
        drive::click(target, QPoint(3, 5));
        EXPECT_EQ(b->SelLength(), 0);
    }
}

TEST_P(TextFieldTest, ATextSetFromCodeShowsItsBeginning)
{
    auto f = field(GetParam());
    f->resize(60, 24);
    f->show();
    f->setText("(Cod. FO00001) Grossisti riuniti del legno e della ferramenta");
    EXPECT_EQ(f->SelStart(), 0);
    EXPECT_EQ(f->SelLength(), 0);
    if (auto* line = qobject_cast<QLineEdit*>(f->editor())) {
        EXPECT_EQ(line->cursorPosition(), 0);
    }
    platform::ComboBox group(nullptr, "TxtGruppo");
    group.setText("Grossisti riuniti del legno e della ferramenta del nord");
    EXPECT_EQ(group.lineEdit()->cursorPosition(), 0);
}

// The darkest colour of a control's picture, as a grey level.
int darkest(QWidget* w)
{
    const QImage img = w->grab().toImage();
    int least = 255;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            least = qMin(least, qGray(img.pixel(x, y)));
    return least;
}

TEST(ReadableTest, DisabledFieldsAndListsShowTheirTextInTheTextColour)
{
    QWidget window;
    window.resize(300, 200);
    auto* combo = new platform::FCombo(&window, "CmbIva", true);
    combo->setGeometry(0, 0, 200, 24);
    combo->AddItem("Iva 22%");
    combo->setListIndex(0);
    auto* list = new platform::ListBox(&window, "List1");
    list->setGeometry(0, 30, 200, 60);
    list->AddItem("Iva 22%");
    auto* text = new FText(&window, "Codice");
    text->setGeometry(0, 100, 200, 24);
    text->setText("AR00001");
    window.show();
    const QColor ink = window.palette().color(QPalette::Active, QPalette::Text);
    for (QWidget* w : std::initializer_list<QWidget*>{combo, list, text}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setEnabled(false);
        EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::Text), ink);
        EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::ButtonText),
                  w->palette().color(QPalette::Active, QPalette::ButtonText));
        EXPECT_LT(darkest(w), 60); // text in ink, not grey on grey
    }
}

} // namespace
