#pragma once
#include "support/ReadOnlyPath.h"
#include "support/SuiteTest.h"

#include "platform/settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <memory>
#include <unistd.h>
#include <vector>

namespace test {

// Files that a printout cannot write, each with the message it must give:
// a folder that does not exist, a folder that cannot be written (while this
// lives) and a full disk (/dev/full, where the system has it).
class UnwritableFiles {
public:
    struct File {
        const char* what;
        QString path;
        QString message; // exactly as the user must read it
        bool device = false; // never removed
    };

    explicit UnwritableFiles(const QString& folder)
    {
        const QString missing = QDir(folder).filePath(QStringLiteral("nessuna-cartella/stampa.pdf"));
        files_.push_back({"missing folder", missing,
                          QStringLiteral("Impossibile scrivere la stampa nel file %1: cartella inesistente").arg(missing)});
        const QString locked = QDir(folder).filePath(QStringLiteral("chiusa"));
        QDir().mkpath(locked);
        readOnly_ = std::make_unique<ReadOnlyPath>(locked);
        if (readOnly_->holds()) {
            // Root passes over permissions; only the immutable mark stops it.
            const QString cause = ::geteuid() == 0 ? QStringLiteral("operazione non permessa")
                                                   : QStringLiteral("permesso negato");
            const QString file = locked + QStringLiteral("/stampa.pdf");
            files_.push_back({"read-only folder", file,
                              QStringLiteral("Impossibile scrivere la stampa nel file %1: %2").arg(file, cause)});
        }
        if (QFileInfo::exists(QStringLiteral("/dev/full")))
            files_.push_back({"full disk", QStringLiteral("/dev/full"),
                              QStringLiteral("La stampa non è stata salvata nel file /dev/full: disco pieno"), true});
    }

    const std::vector<File>& files() const { return files_; }

    // Printouts without a printer go to `file` from now on.
    static void printTo(const QString& file)
    {
        platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
    }

    // The one message shown is the file's own, and no file is left of it.
    static void expectTold(const File& f, const std::vector<ShownMessage>& messages)
    {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt.toStdString(), f.message.toStdString());
        if (!f.device) {
            EXPECT_FALSE(QFileInfo::exists(f.path)) << "a half-written file is left";
        }
    }

private:
    std::unique_ptr<ReadOnlyPath> readOnly_;
    std::vector<File> files_;
};

} // namespace test
