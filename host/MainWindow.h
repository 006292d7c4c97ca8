#pragma once
#include <QMainWindow>
#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QStackedWidget;

namespace platform { class Component; }

namespace host {

// The stand-in host: lists the public entry classes, creates the chosen one by
// name, calls Main and shows the returned window in its frame.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Opens an entry class by name; returns false (and says why) on failure.
    bool openModule(const QString& progId, const QString& tipoDoc = QString());

    // F1: opens the help page that the last window with a help topic named
    // (setting "HelpFile"), or says that its help file is missing.
    void showHelp();

    // "Soci": the member picker of VaroltoBase, created by name; the chosen
    // member's code and names go to the status bar.
    void chooseMember();

private:
    void openItem(QListWidgetItem* item);

    QListWidget* modules_;
    QStackedWidget* frame_;
    std::vector<std::shared_ptr<platform::Component>> objects_;
};

} // namespace host
