#pragma once
#include "platform/controls/TextField.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

// The plain controls of the old forms runtime; constructors take the name.

namespace platform {

// "TextBox": the events and members of TextField.
class TextBox : public TextField {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr, const QString& name = QString(), bool multiLine = false);
};

// Text of a drop-down: an editable one shows the text as it is; in a
// choose-only list the entry with that text is chosen, none when no entry has it.
void setComboText(QComboBox* combo, const QString& text);
// Adds an entry without choosing it: the choice (and an editable text) stays
// as it was, where Qt would choose the first entry added.
void addComboItem(QComboBox* combo, const QString& item);

// "ComboBox": editable text, or a list to choose from only (dropDownList).
// onClick runs when the chosen entry changes (by the user or from code),
// onChange when the editable text changes. The editable text is one line: a
// line break put into it becomes a blank, as in a one-line TextField.
class ComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
public:
    explicit ComboBox(QWidget* parent = nullptr, const QString& name = QString(), bool dropDownList = false);
    void setDropDownList(bool listOnly);
    bool isDropDownList() const { return !isEditable(); }
    QString text() const { return currentText(); }
    void setText(const QString& text);
    int ListIndex() const { return currentIndex(); } // -1 none
    void setListIndex(int index) { setCurrentIndex(index < 0 || index >= count() ? -1 : index); }
    QString List(int index) const { return itemText(index); }
    int ListCount() const { return count(); }
    void AddItem(const QString& item) { addComboItem(this, item); }
    void Clear() { clear(); }
    // The list drops down at least as wide as its longest item.
    void showPopup() override;

    std::function<void()> onClick;
    std::function<void()> onChange;

protected:
    void changeEvent(QEvent* e) override;

private:
    void fitHeightToFont();

    // The height it was laid out with, and what a larger font grew it to (0: not grown).
    int laidOut_ = 0;
    int grownTo_ = 0;
};

// "Label": a caption that takes clicks (the e-mail and web labels).
class Label : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    explicit Label(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    // The click, as a user's.
    void click();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;
};

// "ListBox": a list of texts; ListIndex -1 is none.
class ListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(QString text READ text)
public:
    explicit ListBox(QWidget* parent = nullptr, const QString& name = QString());
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index) { setCurrentRow(index < 0 || index >= count() ? -1 : index); }
    QString List(int index) const;
    int ListCount() const { return count(); }
    void AddItem(const QString& item) { addItem(item); }
    void Clear() { clear(); }
    QString text() const;

    std::function<void()> onClick;
    std::function<void()> onDblClick;
};

// "CommandButton".
class CommandButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    explicit CommandButton(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    std::function<void()> onClick;
};

// "Frame": a captioned container.
class Frame : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString text READ title WRITE setTitle)
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
public:
    explicit Frame(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
};

} // namespace platform
