#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace platform {

// Starts a program with its arguments passed one by one, never through a
// shell; `environment` ("NAME=value" each) is added to what it inherits.
// Returns whether it started.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder = QString(),
                  const QStringList& environment = QStringList());
// The same for a program file opened beforehand (see openKept): what starts
// is the file that was checked, whatever its name holds meanwhile. `program`
// names it to the hook.
bool startOpenedProgram(int file, const QString& program, const QStringList& arguments,
                        const QString& workingFolder = QString(), const QStringList& environment = QStringList());

// Opens a link through the desktop (QDesktopServices). Only http, https,
// mailto and, for OpenDocument and OpenFolder, existing local documents and
// folders get this far. Says nothing when it fails.
bool OpenUrl(const QUrl& url);
// The same, but when the desktop opens nothing (no program to open it, or no
// program that starts one) the user is told `what` ("la guida", "la cartella")
// could not be opened, the link or path, and why.
bool openOrTell(const QUrl& url, const QString& what);

// A stored web address as a link: with an http or https scheme as it is,
// without a scheme as "http://" + the address. Anything else (another scheme,
// a local file or program) gives an invalid QUrl and opens nothing.
QUrl webAddressUrl(const QString& text);
bool openWebAddress(const QString& text);
// A stored e-mail address as a "mailto:" link (also an empty one, which opens
// a new message without recipient).
QUrl mailUrl(const QString& text);
bool openMail(const QString& text);
// An existing local document (a help file); never a program. `what` names it
// in the message when the desktop cannot open it.
bool OpenDocument(const QString& path, const QString& what = QStringLiteral("il file"));
// An existing local folder, in the desktop's file manager.
bool OpenFolder(const QString& path);

// Routes starting programs and opening links to hooks (tests record them);
// empty hooks restore the real calls.
using StartProgramHook = std::function<bool(const QString& program, const QStringList& arguments,
                                            const QString& folder, const QStringList& environment)>;
void setStartProgramHook(StartProgramHook hook);
void setOpenUrlHook(std::function<bool(const QUrl& url)> hook);

// The help file of a help page as the windows name it:
// "mk:@MSITStore:<folder>/Guida/Guida.chm::/AClienti.htm" gives
// "<folder>/Guida/Guida.chm" (back slashes turned into slashes).
QString helpFileOfPage(const QString& page);

} // namespace platform
