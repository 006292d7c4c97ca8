#include "platform/controls/PlainControls.h"

#include "platform/forms/EventGuard.h"

#include "platform/forms/Controls.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>
#include <algorithm>

namespace platform {

namespace {

// An editable drop-down is one line, whatever is pasted or dropped into it.
class OneLine : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        if (!input.contains(QLatin1Char('\n')) && !input.contains(QLatin1Char('\r')))
            return Acceptable;
        // the caret stays after what it followed: a CR LF before it is one blank now
        pos -= int(input.left(pos).count(QLatin1String("\r\n")));
        input = asOneLine(input);
        pos = qMin(pos, int(input.size()));
        return Acceptable;
    }
};

} // namespace

TextBox::TextBox(QWidget* parent, const QString& name, bool multiLine) : TextField(parent, name, multiLine)
{
    setTypeName(this, "TextBox");
}

ComboBox::ComboBox(QWidget* parent, const QString& name, bool dropDownList) : QComboBox(parent)
{
    nameControl(this, name, "ComboBox");
    keepTextReadable(this);
    setDropDownList(dropDownList);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        // an item taken from the list is read from its beginning, as a text set by the program
        if (lineEdit())
            lineEdit()->setCursorPosition(0);
        runEvent(onClick);
    });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
        runEvent(onChange);
    });
}

void ComboBox::setDropDownList(bool listOnly)
{
    setEditable(!listOnly);
    setInsertPolicy(QComboBox::NoInsert);
    if (!listOnly && !validator())
        setValidator(new OneLine(this));
    // With a placeholder the first item added does not become current, so its
    // text is not laid out in the edit field only to be taken back out: an
    // added item selects nothing here. An editable box never shows it.
    if (!listOnly && placeholderText().isEmpty())
        setPlaceholderText(QStringLiteral(" "));
}

void ComboBox::setText(const QString& t) { setComboText(this, t); }

void ComboBox::changeEvent(QEvent* e)
{
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fitHeightToFont();
}

// A drop-down keeps the height of its font, as the old runtime's did (a
// window's scaling sets no height of its own): a font larger than its laid-out
// height holds grows it to show its text whole; a smaller one takes it back.
void ComboBox::fitHeightToFont()
{
    const int laidOut = grownTo_ != 0 && height() == grownTo_ ? laidOut_ : height();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, width(), laidOut);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int wanted = std::max(laidOut, laidOut - field.height() + fontMetrics().height());
    laidOut_ = laidOut;
    grownTo_ = wanted != laidOut ? wanted : 0;
    if (wanted != height())
        resize(width(), wanted);
}

void ComboBox::showPopup()
{
    QComboBox::showPopup();
    // the list as wide as its longest item, within the screen
    QWidget* popup = view()->window();
    const int needed = view()->sizeHintForColumn(0) + popup->width() - view()->viewport()->width();
    if (popup == this || needed <= popup->width())
        return;
    QRect place = popup->geometry();
    place.setWidth(needed);
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        if (place.right() > room.right())
            place.moveRight(room.right());
        if (place.left() < room.left())
            place.moveLeft(room.left());
    }
    popup->setGeometry(place);
}

void setComboText(QComboBox* combo, const QString& t)
{
    if (combo->isEditable()) {
        // The list's choice follows the text, so that the arrow keys go on
        // from it, and from the first entry when no entry has it (a cleared
        // box does not go on from the entry it showed before).
        const int at = combo->findText(t, Qt::MatchExactly);
        if (combo->currentIndex() != at) {
            const QString shown = combo->currentText();
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(at);
            combo->setEditText(shown);
        }
        if (t != combo->currentText())
            combo->setEditText(t);
        // a text set by the program is read from its beginning
        if (combo->lineEdit())
            combo->lineEdit()->setCursorPosition(0);
        return;
    }
    combo->setCurrentIndex(combo->findText(t, Qt::MatchExactly));
}

void addComboItem(QComboBox* combo, const QString& item)
{
    const int keep = combo->currentIndex();
    const QString text = combo->currentText();
    const QSignalBlocker quiet(combo);
    combo->addItem(item);
    // only the first item of an empty list moves the selection and the text
    if (combo->currentIndex() != keep)
        combo->setCurrentIndex(keep);
    if (combo->isEditable() && combo->currentText() != text)
        combo->setEditText(text);
}

Label::Label(QWidget* parent, const QString& name, const QString& caption) : QLabel(caption, parent)
{
    nameControl(this, name, "Label");
}

void Label::click()
{
    runEvent(onClick);
}

void Label::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    const bool was = pressed_;
    pressed_ = false;
    QLabel::mouseReleaseEvent(e);
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        click();
}

void Label::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    runEvent(onDblClick);
}

ListBox::ListBox(QWidget* parent, const QString& name) : QListWidget(parent)
{
    nameControl(this, name, "ListBox");
    keepTextReadable(this);
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        runEvent(onClick);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        runEvent(onDblClick);
    });
}

QString ListBox::List(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

QString ListBox::text() const { return List(currentRow()); }

CommandButton::CommandButton(QWidget* parent, const QString& name, const QString& caption) : QPushButton(caption, parent)
{
    nameControl(this, name, "CommandButton");
    connect(this, &QAbstractButton::clicked, this, [this] {
        runEvent(onClick);
    });
}

Frame::Frame(QWidget* parent, const QString& name, const QString& caption) : QGroupBox(caption, parent)
{
    nameControl(this, name, "Frame");
}

} // namespace platform
