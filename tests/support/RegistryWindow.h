#pragma once
#include "support/Modal.h"
#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/controls/PlainControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TabStrip.h"

#include <QMap>
#include <QTreeWidgetItem>

namespace test {

// Opens a registry window as the host does (its entry class by name, then
// Main) and drives it by control names. The window is discarded after each
// test, so the next Main loads a fresh one.
template <class Window>
class RegistryWindowTest : public DatabaseTest {
protected:
    RegistryWindowTest(QString progId, QString table, QString prefix,
                       QString nameColumn = QStringLiteral("[Ragione sociale]"))
        : progId_(std::move(progId)), table_(std::move(table)), prefix_(std::move(prefix)),
          nameColumn_(std::move(nameColumn))
    {
    }

    void TearDown() override
    {
        platform::setModalHook(nullptr);
        close();
        DatabaseTest::TearDown();
    }

    qint32 mainHandle()
    {
        auto entry = platform::createObject(progId_);
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        return args[0].toInt32();
    }

    void open()
    {
        handle_ = mainHandle();
        window_ = dynamic_cast<Window*>(platform::windowFromHandle(handle_));
        ASSERT_NE(window_, nullptr);
        window_->resize(window_->size()); // laid out at its design size
        clearMessages();
    }

    void close()
    {
        delete platform::SingleWindow<Window>::existing();
        window_ = nullptr;
    }

    Window* window() const { return window_; }
    qint32 handle() const { return handle_; }

    template <class T = QWidget>
    T* control(const QString& name) const
    {
        T* c = window_->template findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    platform::FCommand* cmd(const QString& name) const { return control<platform::FCommand>(name); }
    platform::TextField* field(const QString& name) const { return control<platform::TextField>(name); }
    platform::Label* label(const QString& name) const { return control<platform::Label>(name); }
    platform::ListView* list(const QString& name = QStringLiteral("ListView1")) const
    {
        return control<platform::ListView>(name);
    }
    platform::TabStrip* tabs() const { return control<platform::TabStrip>(QStringLiteral("TabStrip1")); }

    // The control names that more than one control of the window bears, so
    // that a control found by its name may be another.
    QStringList repeatedNames() const
    {
        QMap<QString, int> names;
        for (QWidget* w : window_->template findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                ++names[w->objectName()];
        QStringList repeated;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            if (it.value() > 1)
                repeated << it.key();
        return repeated;
    }

    QString text(const QString& name) const { return control(name)->property("text").toString(); }
    void setText(const QString& name, const QString& text) { control(name)->setProperty("text", text); }
    // Types into a field as a user does, key by key.
    void type(const QString& name, const QString& text)
    {
        platform::TextField* f = field(name);
        f->SetFocus();
        drive::type(f, text);
    }
    void selectTab(int index) { tabs()->selectTab(index); }
    void doubleClickList()
    {
        platform::ListView* l = list();
        QTreeWidgetItem* item = l->SelectedItem();
        const QPoint at = item ? l->visualItemRect(item).center() : QPoint(5, 5);
        drive::doubleClick(l->viewport(), at);
    }

    QString code(int n) const { return prefix_ + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }
    // n rows with the codes prefix00001 … and the names "Ditta 1" … in the name column
    void fill(int n)
    {
        QStringList statements;
        for (int i = 1; i <= n; ++i)
            statements << QStringLiteral("INSERT INTO %1 (Codice, %2) VALUES ('%3', 'Ditta %4')")
                              .arg(table_, nameColumn_, code(i))
                              .arg(i);
        executeAll(statements);
    }

private:
    QString progId_, table_, prefix_, nameColumn_;
    qint32 handle_ = 0;
    Window* window_ = nullptr;
};

} // namespace test
