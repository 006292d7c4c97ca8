// A second program on the same data folder, for the tests that need one: it
// works on the database while the test (another process) looks at it, and it
// can end without closing anything, as a killed program does.
//
//   station engine <database> <password> <prefix> <connections>
//     Opens that many connections, each writing a row before the next opens.
//     Then reads commands: "save N" inserts N customers (codes <prefix>00001
//     up) in turn through the connections; "quit" closes them and exits;
//     "die" exits at once. Prints "saved <code>" after each acknowledged row
//     and "ready" when a command is done.
//
//   station window <progId> <name field> <tag> <cards>
//     Opens the window of the libraries' folder (VAROLTO_DIR), prints "ready",
//     waits for a line, then makes that many cards with "Nuovo..." and
//     "Salva", the proposed code each time and "<tag>-<n>" in the name field.
//     Prints "<n> <code> saved" or "<n> <code> told <message>" for each.
//
//   station document <kind> <tag> <count>
//     Opens the documents window of that kind, prints "ready", waits for a
//     line, then hands that many documents over to the preview ("Stampa
//     documento"): the n-th to the recipient "<tag>n" with the lines
//     "<tag>nR1" and "<tag>nR2". The preview is not started: for each it
//     prints "started", the program, its argument, its folder and its
//     environment, separated by tabs, or "told <message>".
//
//   station list <progId> <rounds>
//     Opens the registry window, prints "ready", waits for a line, then
//     prints its list ("Stampa elenco") that many times, printing the codes
//     of each printout: "printed <code>,<code>,…".
//
//   station pdf <tag> <count> [lines]
//     Prints "ready", waits for a line, then prints that many documents of
//     one line "<tag>n" (or that many lines, "<tag>n <line>") and a rule
//     with the system printer, each to the PDF file it chooses: "printed
//     <file>" for each, or "told <message>".
//
//   station exit <statistics|statistics-unload|letterhead>
//     Runs a window as a user would, then ends as a program does, through
//     the static objects' destruction: "statistics" clicks "Esegui..." in
//     "Vendite per cliente" ("statistics-unload" then unloads the window);
//     "letterhead" prints the letterhead once, then again with its scratch
//     database broken, which fails to prepare, and closes the dialog.
//     Prints "told <message>" for every message box and "done" at the end.
//
//   station counter <kind>
//     Opens the documents window of that kind as a clerk finds it, the
//     list's first document shown, and prints "ready". Then runs one command
//     a line, each ended by "ready": "stock" ("Aggiorna magazzino"), "paid"
//     ("Documento pagato"), "delete" ("Elimina"), "edit <field> <text>"
//     ("Modifica", then the text typed into that field), "save" ("Salva"),
//     "print" ("Stampa documento", the preview not started: "started" and
//     its environment, separated by tabs), "show <field>". A question is
//     answered "Sì". Prints "told <message>" for every message box, "shown
//     <text>" for "show", and after every command "state <editing|browsing>
//     modifica=<0|1> magazzino=<0|1>".
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/controls/TextField.h"
#include "platform/dialogs/Desktop.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/jet/Jet.h"
#include "platform/runtime/ProcessSignals.h"
#include "platform/printing/Printer.h"
#include "platform/reports/Report.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/ScratchFolder.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

int engine(const QStringList& args)
{
    const QString cs = platform::jet::connectionStringFor(args[0], args[1]);
    const QString prefix = args[2];
    std::vector<std::unique_ptr<platform::jet::Connection>> connections;
    int next = 0;
    auto save = [&](platform::jet::Connection& c) {
        const QString code = prefix + QStringLiteral("%1").arg(++next, 5, 10, QLatin1Char('0'));
        c.execute(QStringLiteral("insert into clienti (Codice, [Ragione sociale]) values ('%1', 'Stazione')").arg(code));
        say(QStringLiteral("saved ") + code);
    };
    for (int i = 0; i < args[3].toInt(); ++i) {
        connections.push_back(std::make_unique<platform::jet::Connection>(cs));
        connections.back()->open();
        save(*connections.back());
    }
    say(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString command = QString::fromStdString(line).trimmed();
        if (command == QLatin1String("die"))
            _exit(0);
        if (command == QLatin1String("quit"))
            break;
        if (command.startsWith(QLatin1String("save "))) {
            const int n = command.mid(5).toInt();
            for (int i = 0; i < n; ++i)
                save(*connections[size_t(i) % connections.size()]);
        }
        say(QStringLiteral("ready"));
    }
    for (auto& c : connections)
        c->close();
    return 0;
}

// The window of an entry class, as the host opens it; a kind of document for
// the documents window.
QWidget* openWindow(const QString& progId, const QString& kind = QString())
{
    auto entry = platform::createObject(progId);
    if (!kind.isEmpty())
        entry->setProperty(QStringLiteral("TipoDoc"), platform::Variant(kind));
    std::vector<platform::Variant> main{platform::Variant(qint32(0))};
    entry->invoke(QStringLiteral("Main"), main);
    return platform::windowFromHandle(main[0].toInt32());
}

int window(const QStringList& args)
{
    QString told;
    platform::setMsgBoxHook([&](const QString& prompt, int, const QString&) {
        told = prompt;
        return platform::vbOK;
    });
    QWidget* w = openWindow(args[0]);
    if (!w)
        return 2;
    auto button = [w](const char* name) { return w->findChild<platform::FCommand*>(QString::fromLatin1(name)); };
    auto field = [w](const QString& name) { return w->findChild<platform::TextField*>(name); };
    if (!button("BtnNuovo") || !button("BtnSalva") || !field(QStringLiteral("Codice")) || !field(args[1]))
        return 2;
    say(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);
    const int cards = args[3].toInt();
    for (int n = 1; n <= cards; ++n) {
        // a refused card is still on screen: put it aside first
        if (!button("BtnNuovo")->isEnabled())
            button("BtnAnnulla")->click();
        button("BtnNuovo")->click();
        QCoreApplication::processEvents();
        const QString code = field(QStringLiteral("Codice"))->text();
        field(args[1])->setText(QStringLiteral("%1-%2").arg(args[2]).arg(n));
        told.clear();
        button("BtnSalva")->click();
        QCoreApplication::processEvents();
        say(QStringLiteral("%1 %2 ").arg(n).arg(code) + (told.isEmpty() ? QStringLiteral("saved") : QStringLiteral("told ") + told));
    }
    return 0;
}

int document(const QStringList& args)
{
    QString told;
    platform::setMsgBoxHook([&](const QString& prompt, int, const QString&) {
        told = prompt;
        return platform::vbOK;
    });
    platform::setStartProgramHook([](const QString& program, const QStringList& arguments, const QString& folder,
                                     const QStringList& environment) {
        say((QStringList{QStringLiteral("started"), program, arguments.join(QLatin1Char(' ')), folder} + environment)
                .join(QLatin1Char('\t')));
        return true;
    });
    platform::printer().setRecording(true);
    QWidget* w = openWindow(QStringLiteral("VaroltoBase.Fatture"), args[0]);
    if (!w)
        return 2;
    auto* print = w->findChild<platform::FCommand*>(QStringLiteral("Command4"));
    auto* fresh = w->findChild<platform::FCommand*>(QStringLiteral("BtnNuovo"));
    auto* recipient = w->findChild<QWidget*>(QStringLiteral("TxtDestinatario"));
    auto* lines = w->findChild<platform::ListView*>(QStringLiteral("ListView2"));
    if (!print || !fresh || !recipient || !lines)
        return 2;
    say(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);
    for (int n = 1; n <= args[2].toInt(); ++n) {
        const QString name = args[1] + QString::number(n);
        fresh->click();
        QCoreApplication::processEvents();
        recipient->setProperty("text", name);
        lines->clear();
        for (const char* line : {"R1", "R2"})
            lines->addListItem(name + QLatin1String(line))->setText(1, QStringLiteral("Riga di ") + name);
        told.clear();
        print->click();
        if (!told.isEmpty())
            say(QStringLiteral("told ") + told);
    }
    return 0;
}

int list(const QStringList& args)
{
    platform::setMsgBoxHook([](const QString& prompt, int, const QString&) {
        say(QStringLiteral("told ") + prompt);
        return platform::vbOK;
    });
    platform::setReportPreviewHook([](const platform::LaidOutReport& r) {
        say(QStringLiteral("printed ") + r.texts(QStringLiteral("txtCodice")).join(QLatin1Char(',')));
    });
    QWidget* w = openWindow(args[0]);
    auto* print = w ? w->findChild<platform::FCommand*>(QStringLiteral("Command3")) : nullptr;
    if (!print)
        return 2;
    say(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);
    for (int n = 0; n < args[1].toInt(); ++n)
        print->click();
    return 0;
}

int pdf(const QStringList& args)
{
    platform::setPrintFileNoticeHook([](const QString&) {});
    platform::Printer& printer = platform::printer();
    say(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);
    const int lines = args.size() > 2 ? args[2].toInt() : 0;
    for (int n = 1; n <= args[1].toInt(); ++n) {
        try {
            if (lines == 0)
                printer.Print(args[0] + QString::number(n));
            for (int line = 1; line <= lines; ++line) {
                if (printer.CurrentY() + printer.TextHeight(QStringLiteral("X")) > printer.ScaleHeight())
                    printer.NewPage();
                printer.Print(QStringLiteral("%1%2 %3").arg(args[0]).arg(n).arg(line));
            }
            printer.Line(0, 600, 3000, 600);
            printer.EndDoc();
            say(QStringLiteral("printed ") + printer.lastOutputFile());
        } catch (const platform::RuntimeError& e) {
            printer.KillDoc();
            say(QStringLiteral("told ") + e.description());
        }
    }
    return 0;
}

int exitAfter(const QStringList& args)
{
    platform::setMsgBoxHook([](const QString& prompt, int, const QString&) {
        say(QStringLiteral("told ") + prompt.section(QLatin1Char('\n'), 0, 0));
        return platform::vbOK;
    });
    platform::printer().setRecording(true);
    platform::setReportPreviewHook([](const platform::LaidOutReport&) { say(QStringLiteral("shown")); });
    const QString what = args[0];
    if (what.startsWith(QLatin1String("statistics"))) {
        auto* w = qobject_cast<platform::Form*>(openWindow(QStringLiteral("Statistiche.Clienti")));
        auto* run = w ? w->findChild<platform::FCommand*>(QStringLiteral("Command1")) : nullptr;
        if (!run)
            return 2;
        run->click();
        QCoreApplication::processEvents();
        if (what == QLatin1String("statistics-unload"))
            w->Unload();
    } else if (what == QLatin1String("letterhead")) {
        bool answered = false;
        platform::setModalHook([&](platform::Form& dialog) {
            auto* ok = dialog.findChild<platform::FCommand*>(QStringLiteral("Command1"));
            auto* cancel = dialog.findChild<platform::FCommand*>(QStringLiteral("Command2"));
            if (answered || !ok || !cancel)
                return;
            answered = true;
            ok->click();
            // The scratch database made a file that is no database: the
            // letterhead is not prepared, and says so.
            const QString scratch = platform::scratchFolder() + QStringLiteral("/tmp.mdb");
            for (const char* tail : {"", "-wal", "-shm"})
                QFile::remove(scratch + QLatin1String(tail));
            QFile broken(scratch);
            if (!broken.open(QIODevice::WriteOnly) || broken.write("non un database") < 0)
                return;
            broken.close();
            ok->click();
            cancel->click();
        });
        openWindow(QStringLiteral("VaroltoBase.CartaIntestata"));
        platform::setModalHook(nullptr);
        if (!answered)
            return 2;
    } else {
        return 2;
    }
    say(QStringLiteral("done"));
    return 0;
}

int counter(const QStringList& args)
{
    platform::setMsgBoxHook([](const QString& prompt, int buttons, const QString&) {
        say(QStringLiteral("told ") + prompt);
        return (buttons & 0x7) == platform::vbYesNo ? int(platform::vbYes) : int(platform::vbOK);
    });
    platform::setStartProgramHook([](const QString&, const QStringList&, const QString&,
                                     const QStringList& environment) {
        say((QStringList{QStringLiteral("started")} + environment).join(QLatin1Char('\t')));
        return true;
    });
    platform::printer().setRecording(true);
    QWidget* w = openWindow(QStringLiteral("VaroltoBase.Fatture"), args[0]);
    if (!w)
        return 2;
    auto button = [w](const QString& name) { return w->findChild<platform::FCommand*>(name); };
    auto field = [w](const QString& name) { return w->findChild<QWidget*>(name); };
    for (const char* name : {"FCommand12", "FCommand8", "BtnElimina", "BtnModifica", "BtnSalva", "Command4"})
        if (!button(QString::fromLatin1(name)))
            return 2;
    say(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString command = QString::fromStdString(line).trimmed();
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString name = command.section(QLatin1Char(' '), 1, 1);
        const QString typed = command.section(QLatin1Char(' '), 2);
        if (verb == QLatin1String("stock"))
            button(QStringLiteral("FCommand12"))->click();
        else if (verb == QLatin1String("paid"))
            button(QStringLiteral("FCommand8"))->click();
        else if (verb == QLatin1String("delete"))
            button(QStringLiteral("BtnElimina"))->click();
        else if (verb == QLatin1String("save"))
            button(QStringLiteral("BtnSalva"))->click();
        else if (verb == QLatin1String("print"))
            button(QStringLiteral("Command4"))->click();
        else if (verb == QLatin1String("edit") && field(name)) {
            button(QStringLiteral("BtnModifica"))->click();
            field(name)->setProperty("text", typed);
        } else if (verb == QLatin1String("show") && field(name))
            say(QStringLiteral("shown ") + field(name)->property("text").toString());
        else
            say(QStringLiteral("unknown ") + command);
        QCoreApplication::processEvents();
        say(QStringLiteral("state %1 modifica=%2 magazzino=%3")
                .arg(button(QStringLiteral("BtnSalva"))->isEnabled() ? QStringLiteral("editing") : QStringLiteral("browsing"))
                .arg(int(button(QStringLiteral("BtnModifica"))->isEnabled()))
                .arg(int(button(QStringLiteral("FCommand12"))->isEnabled())));
        say(QStringLiteral("ready"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    platform::letFileSizeLimitFailWrites();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString mode = args.isEmpty() ? QString() : args.takeFirst();
    try {
        if (mode == QLatin1String("engine") && args.size() == 4)
            return engine(args);
        if (mode == QLatin1String("window") && args.size() == 4)
            return window(args);
        if (mode == QLatin1String("document") && args.size() == 3)
            return document(args);
        if (mode == QLatin1String("list") && args.size() == 2)
            return list(args);
        if (mode == QLatin1String("exit") && args.size() == 1)
            return exitAfter(args);
        if (mode == QLatin1String("counter") && args.size() == 1)
            return counter(args);
        if (mode == QLatin1String("pdf") && (args.size() == 2 || args.size() == 3))
            return pdf(args);
    } catch (const platform::RuntimeError& e) {
        say(QStringLiteral("failed ") + e.description());
        return 1;
    }
    std::cerr << "usage: station engine <database> <password> <prefix> <connections> | "
                 "station window <progId> <name field> <tag> <cards> | station document <kind> <tag> <count> | "
                 "station list <progId> <rounds> | station counter <kind> | station pdf <tag> <count> [lines] | "
                 "station exit <statistics|statistics-unload|letterhead>\n";
    return 2;
}
