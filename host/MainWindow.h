#pragma once
#include "host/Modules.h"

#include <QMainWindow>
#include <memory>
#include <vector>

class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class Component;
class Form;
} // namespace platform

namespace host {

// The stand-in host: offers the registered modules by area in a menu bar and
// a side list, creates the chosen entry class by name, calls Main and shows
// the returned window in its frame, filling it and growing with it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Opens an entry class by name; returns false (and says why) on failure.
    bool openModule(const QString& progId, const QString& tipoDoc = QString());
    bool openModule(const Module& module);

    // F1: opens the help page that the last window with a help topic named
    // (setting "HelpFile"), or says that its help file is missing.
    void showHelp();

    // "Soci": the member picker of VaroltoBase, created by name; the chosen
    // member's code and names go to the status bar.
    void chooseMember();

    // The module windows open in the frame.
    QList<platform::Form*> openWindows() const;
    // The module windows scroll in this area when the frame is smaller than
    // their design size.
    QScrollArea* frameArea() const { return area_; }

    // What the host offers, as it offers it.
    const std::vector<Module>& modules() const { return modules_; }

protected:
    // Runs every open module's close guard first, each with its module in
    // front and named in what the guard says; while one refuses, the host
    // stays open with that module in front.
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    // A module window that its own command closed leaves the frame.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildSideList();
    void offer(const Module& m);
    void showWindow(QWidget* w, const QString& progId, const QString& caption);
    // The title and the side list follow the module in front.
    void updateFront();

    std::vector<Module> modules_;
    QTreeWidget* list_ = nullptr;
    QStackedWidget* frame_ = nullptr;
    QScrollArea* area_ = nullptr;
    std::vector<std::shared_ptr<platform::Component>> objects_;
    // What the status line says of the module in front.
    QString frontStatus_;
};

// The host's caption for a module window, "Telvano - Clienti".
QString titleFor(const QString& caption);

} // namespace host
