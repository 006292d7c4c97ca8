#pragma once
#include <QTabBar>
#include <QWidget>
#include <functional>

namespace platform {

// "TabStrip": a row of tabs over a panel; the pages are the window's own
// frames lying on it, which the window shows and hides in onClick. Tabs are
// numbered from 1. Selecting a tab from code runs onClick as a click does,
// also when that tab is already the selected one.
class TabStrip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int SelectedItem READ SelectedItem WRITE selectTab)
public:
    explicit TabStrip(QWidget* parent = nullptr, const QString& name = QString());

    void addTab(const QString& caption);
    int tabCount() const { return bar_->count(); }
    QString tabCaption(int index) const { return bar_->tabText(index - 1); }

    int SelectedItem() const { return bar_->currentIndex() + 1; } // 0 when none
    void selectTab(int index);

    // Top of the page area below the tabs, in pixels.
    int pageTop() const;

    QTabBar* tabBar() const { return bar_; }

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void run();

    QTabBar* bar_;
    bool selecting_ = false;
};

} // namespace platform
