#pragma once
#include <QDateEdit>
#include <QLineEdit>
#include <functional>

namespace platform {

// "MaskEdBox": a field typed through a mask of the old runtime ("#" a digit,
// "?" a letter, "A" a letter or digit, "&" any character, "\" a literal;
// anything else stands as it is). Text gives the field with its literals.
class MaskEdBox : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Mask READ Mask WRITE setMask)
    Q_PROPERTY(QString Text READ text WRITE setText)
public:
    explicit MaskEdBox(QWidget* parent = nullptr, const QString& name = QString());
    QString Mask() const { return mask_; }
    void setMask(const QString& mask);
    std::function<void()> onChange;

private:
    QString mask_;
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
};

} // namespace platform
