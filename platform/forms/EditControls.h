#pragma once
#include <QDateEdit>
#include <QLineEdit>
#include <functional>

namespace platform {

// "MaskEdBox": a field typed through a mask of the old runtime ("#" a digit,
// "?" a letter, "A" a letter or digit, "&" any character, "\" a literal;
// anything else stands as it is). Text gives the field with its literals.
// With a display format (Format, a pattern of format()) the field shows its
// text formatted while it has no focus; Text stays the plain text.
class MaskEdBox : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Mask READ Mask WRITE setMask)
    Q_PROPERTY(QString text READ Text WRITE setText)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString Format READ Format WRITE setFormat)
public:
    explicit MaskEdBox(QWidget* parent = nullptr, const QString& name = QString());
    QString Mask() const { return mask_; }
    void setMask(const QString& mask);
    QString Format() const { return format_; }
    void setFormat(const QString& pattern);
    QString Text() const;
    // onChange runs for every change of Text, none when it stays the same.
    void setText(const QString& text);
    std::function<void()> onChange;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void display(const QString& text);

    QString mask_;
    QString format_;
    QString plain_;
};

// The Qt input mask of an old mask.
QString qtInputMask(const QString& oldMask);

// "DTPicker": a date chosen on a calendar; Value is the date.
class DTPicker : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QDate Value READ Value WRITE setValue)
    Q_PROPERTY(QString text READ text)
public:
    explicit DTPicker(QWidget* parent = nullptr, const QString& name = QString());
    QDate Value() const { return date(); }
    void setValue(const QDate& d) { setDate(d); }
    QString text() const { return date().toString(QStringLiteral("dd/MM/yyyy")); }
    std::function<void()> onChange;

protected:
    // Tab goes on to the next control, as from any field; the arrow keys move
    // between day, month and year.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace platform
