// Whatever way a row of a picker's list becomes the highlighted one, the
// list ends on a live row, the detail boxes show that row's record and
// "Seleziona" hands back that record: a table of the ways a user (or the
// window's code) moves the highlight, in every paged picker, over a table
// longer than the view and over one longer than the list counts at once.
// The input goes through the dialog's own event loop, as in a running program.
#include "support/Modal.h"
#include "support/SuiteTest.h"

#include "base/articles/ItemPicker.h"
#include "base/parties/Module1.h"
#include "base/parties/PartyDialog.h"
#include "base/parties/PickerList.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cctype>
#include <functional>
#include <tuple>
#include <vector>

namespace {

struct Picker {
    const char* cls;
    const char* table;
    const char* columns; // the code first, then columns a filter needs filled
    const char* prefix;  // of every code, so its first letter finds each row in turn
};

const Picker kPickers[] = {
    {"SelezionaArticoli", "articoli", "Codice, CBarre, Descrizione, [Descrizione estesa]", "AR"},
    {"SelezionaPrestazioni", "Prestazioni", "Codice, Descrizione", "PR"},
    {"SelezionaClienti", "clienti", "Codice, [Ragione sociale], Cognome, Nome", "CL"},
    {"SelezionaFornitori", "fornitori", "Codice, [Ragione sociale], Nome, Cognome", "FO"},
    {"SelezionaCollaboratori", "Collaboratori", "Codice, [Ragione sociale], Cognome, Nome", "CO"},
    {"SelezionaSoci", "soci", "Codice, Nome, Cognome", "SO"},
};

// What the list looks like while a way runs.
struct View {
    platform::Form& dialog;
    platform::ListView* list;
    VaroltoBase::PickerList* rows;
    QScrollBar* bar; // the picker's bar over the whole result
    int fit;         // rows in view
    int n;           // rows of the table
    QString letter;
};

// Input delivered by the event loop, as the window system delivers it.
void settle()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}
void postKey(QWidget* w, int key, const QString& text = QString())
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    settle();
}
void keys(const View& v, int key, int times)
{
    for (int i = 0; i < times; ++i)
        postKey(v.list, key);
}
void postClick(QWidget* w, QPoint at, bool waitDoubleClick = false)
{
    const QPointF local(at), global(w->mapToGlobal(at));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
    settle();
    // the list scrolls to a clicked row once no double-click can follow
    QElapsedTimer clock;
    clock.start();
    while (waitDoubleClick && clock.elapsed() < QApplication::doubleClickInterval() + 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
}
// A click on the list's row `index` (from 0), on its part that shows.
void clickRow(const View& v, int index, bool waitDoubleClick = false)
{
    QTreeWidgetItem* item = v.list->topLevelItem(index);
    ASSERT_NE(item, nullptr) << index;
    const QRect shown = v.list->visualItemRect(item).intersected(v.list->viewport()->rect());
    ASSERT_FALSE(shown.isEmpty()) << "row " << index << " is not in view";
    postClick(v.list->viewport(), shown.center(), waitDoubleClick);
}
void wheel(const View& v, int notches)
{
    const QPointF at(v.list->viewport()->rect().center());
    QCoreApplication::postEvent(v.list->viewport(),
                                new QWheelEvent(at, v.list->viewport()->mapToGlobal(at), QPoint(),
                                                QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                                                Qt::NoScrollPhase, false));
    settle();
}
void drag(const View& v, int to)
{
    v.bar->setSliderDown(true);
    v.bar->setSliderPosition(to);
    v.bar->setSliderDown(false);
    settle();
}

// A way to move the highlight; gives the row (from 0, in the list's order)
// that the user has then highlighted.
using Way = std::function<int(const View&)>;

const std::pair<const char*, Way> kWays[] = {
    {"click", [](const View& v) { clickRow(v, 2); return 2; }},
    // the row cut at the bottom of the view, which the list scrolls into view
    {"click on the cut row",
     [](const View& v) {
         clickRow(v, v.fit, true);
         EXPECT_GT(v.rows->top(), 0); // brought into view
         return v.fit;
     }},
    {"Down", [](const View& v) { keys(v, Qt::Key_Down, v.fit + 3); return v.fit + 3; }},
    {"Up",
     [](const View& v) {
         keys(v, Qt::Key_PageDown, 3);
         keys(v, Qt::Key_Up, v.fit + 1);
         return 2 * v.fit - 1;
     }},
    {"PageDown", [](const View& v) { keys(v, Qt::Key_PageDown, 2); return 2 * v.fit; }},
    {"PageUp",
     [](const View& v) {
         keys(v, Qt::Key_PageDown, 3);
         keys(v, Qt::Key_PageUp, 1);
         return 2 * v.fit;
     }},
    {"End", [](const View& v) { keys(v, Qt::Key_End, 1); return v.n - 1; }},
    {"Home",
     [](const View& v) {
         keys(v, Qt::Key_End, 1);
         keys(v, Qt::Key_Home, 1);
         return 0;
     }},
    // the letter that every code begins with: the next row each time, on past the view
    {"typed letter",
     [](const View& v) {
         for (int i = 0; i < v.fit + 3; ++i)
             postKey(v.list, v.letter.toUpper().at(0).unicode(), v.letter);
         return v.fit + 3;
     }},
    // the highlighted row stays as the rows move; a click then takes one of them
    {"wheel",
     [](const View& v) {
         wheel(v, 2);
         EXPECT_GT(v.rows->top(), 0);
         const int top = v.rows->top();
         clickRow(v, 1);
         return top + 1;
     }},
    {"wheel only", [](const View& v) { wheel(v, 3); return 0; }},
    {"bar dragged",
     [](const View& v) {
         const int middle = v.bar->maximum() / 2;
         drag(v, middle);
         const int top = v.rows->top();
         EXPECT_EQ(top, middle);
         clickRow(v, 0);
         return top;
     }},
    {"bar dragged to its bottom",
     [](const View& v) {
         drag(v, v.bar->maximum());
         clickRow(v, v.list->topLevelItemCount() - 1);
         return v.n - 1;
     }},
    {"bar clicked",
     [](const View& v) {
         postClick(v.bar, QPoint(v.bar->width() / 2, v.bar->height() - v.bar->width() - 4));
         const int top = v.rows->top();
         EXPECT_GT(top, 0);
         clickRow(v, 3);
         return top + 3;
     }},
    // the bar moves the highlighted row onto the cut row: it stays there, highlighted
    {"bar puts the highlighted row on the cut row",
     [](const View& v) {
         v.rows->setCurrent(v.fit + 5);
         settle();
         const int top = v.rows->top();
         drag(v, top - 1);
         EXPECT_EQ(v.bar->value(), top - 1);
         EXPECT_EQ(v.rows->top(), top - 1);
         return v.fit + 5;
     }},
    {"set by code on the cut row",
     [](const View& v) {
         v.list->setCurrentItem(v.list->topLevelItem(v.fit));
         settle();
         return v.fit;
     }},
    {"set by code", [](const View& v) { v.rows->setCurrent(v.n / 2); settle(); return v.n / 2; }},
};

// The table's length: longer than the view, or longer than the list
// counts at once, so that the ways run while the rest is counted.
const int kLengths[] = {620, 4500};

using Case = std::tuple<const Picker*, size_t, int>; // picker, way, rows
void PrintTo(const Picker* p, std::ostream* os) { *os << p->cls; }

class PickerRows : public test::DatabaseTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        VaroltoBase::PickerSlots() = VaroltoBase::PickerRecord{};
    }
    void TearDown() override
    {
        platform::setModalHook(nullptr);
        DatabaseTest::TearDown();
    }

    // `n` rows in the picker's table, row i (from 0) coded prefix + (i + 1).
    void fill(const Picker& p, int n)
    {
        const int columns = int(QString::fromLatin1(p.columns).split(QLatin1Char(',')).size());
        QString values = QStringLiteral("'%1' || substr('0000' || i, -5)").arg(QString::fromLatin1(p.prefix));
        for (int c = 1; c < columns; ++c)
            values += QStringLiteral(", 'Testo %1 ' || i").arg(c);
        execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(p.table)));
        execute(QStringLiteral("INSERT INTO %1 (%2) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                               "FROM n WHERE i < %3) SELECT %4 FROM n")
                    .arg(QString::fromLatin1(p.table), QString::fromLatin1(p.columns))
                    .arg(n)
                    .arg(values));
    }

    static QString code(const Picker& p, int row)
    {
        return QString::fromLatin1(p.prefix) + QString::number(row + 1).rightJustified(5, QLatin1Char('0'));
    }
};

// The way runs in the picker's dialog; then the list, its boxes and the
// record chosen agree on the row the way highlighted.
TEST_P(PickerRows, TheRowHighlightedIsTheRowShownAndChosen)
{
    const auto& [picker, wayIndex, n] = GetParam();
    const Picker& p = *picker;
    const Way& way = kWays[wayIndex].second;
    fill(p, n);
    int expected = -1;
    {
        test::ModalAnswers answers([&](platform::Form& d) {
            auto* list = d.findChild<platform::ListView*>(QStringLiteral("ListView1"));
            auto* party = qobject_cast<VaroltoBase::PartyDialog*>(&d);
            VaroltoBase::PickerList* rows = party ? party->rows() : static_cast<VaroltoBase::ItemPicker&>(d).rows();
            auto* bar = d.findChild<QScrollBar*>(QStringLiteral("PickerScroll"));
            ASSERT_TRUE(list && rows && bar);
            ASSERT_GT(rows->count(), bar->pageStep()); // longer than the view
            list->setFocus();
            const View v{d, list, rows, bar, bar->pageStep(), n, QString::fromLatin1(p.prefix).left(1)};
            ASSERT_GT(list->topLevelItemCount(), v.fit); // a row cut at the bottom
            expected = way(v);
            settle();
            const QString want = code(p, expected);
            // the list: the highlighted row, live, and marked where it is in view
            EXPECT_EQ(rows->currentText(0), want);
            if (rows->counted()) {
                EXPECT_EQ(rows->current(), expected);
            }
            QTreeWidgetItem* current = list->currentItem();
            const bool inView = expected >= rows->top() && expected < rows->top() + list->topLevelItemCount();
            if (current && current->isSelected())
                EXPECT_EQ(current->text(0), want);
            else
                EXPECT_FALSE(inView) << "the highlighted row shows no highlight";
            // the detail boxes, where the dialog has them
            if (auto* box = d.findChild<platform::FText*>(QStringLiteral("TxtCodice"))) {
                EXPECT_EQ(box->text(), want);
            }
            for (auto* b : d.findChildren<platform::FCommand*>())
                if (b->text() == QLatin1String("Seleziona")) {
                    test::press(d, b->objectName());
                    return;
                }
            ADD_FAILURE() << "no \"Seleziona\"";
        });
        platform::createObject(QStringLiteral("VaroltoBase.") + QString::fromLatin1(p.cls))
            ->invoke(QStringLiteral("ShowSelectDialog"));
    }
    ASSERT_GE(expected, 0);
    EXPECT_EQ(VaroltoBase::PickerSlots().Codice.toString(), code(p, expected));
}

std::vector<const Picker*> pickers()
{
    std::vector<const Picker*> all;
    for (const Picker& p : kPickers)
        all.push_back(&p);
    return all;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = std::string(std::get<0>(info.param)->cls) + "_" + kWays[std::get<1>(info.param)].first + "_"
                       + std::to_string(std::get<2>(info.param));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Ways, PickerRows,
                         ::testing::Combine(::testing::ValuesIn(pickers()),
                                            ::testing::Range(size_t(0), std::size(kWays)),
                                            ::testing::ValuesIn(kLengths)),
                         caseName);

} // namespace
