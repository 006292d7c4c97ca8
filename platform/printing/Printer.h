#pragma once
#include "platform/forms/DrawSurface.h"

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <functional>
#include <vector>

class QPixmap;

namespace platform {

// One operation as the recording back end keeps it. Positions and sizes are
// in twips from the top-left corner of the printable page.
struct PrintRecord {
    enum class Kind { Text, Line, Picture, NewPage, EndDoc, KillDoc };
    Kind kind = Kind::Text;
    int page = 1;          // page of the document, from 1
    double x = 0, y = 0;   // text position, start of a line, picture corner
    double x2 = 0, y2 = 0; // end of a line
    double width = 0, height = 0; // picture rectangle
    QString text;          // one printed line, without its line break
    QString fontName;
    double fontSize = 0;
    bool fontBold = false;
    qint32 colour = 0;     // lines: 0x00BBGGRR
    QImage picture;
};

// The system printer as the windows use it, in twips (1440 to the inch).
//
// A document begins with the first drawing and ends with EndDoc, which sends
// it. It goes to the default printer; to a PDF file instead when the setting
// "PDF" of application "Telvano", section "Stampa", names a file, or when the
// system has no printer: then to "stampa.pdf" in the libraries' folder, or
// "stampa-2.pdf", "stampa-3.pdf" ... when any entry (a link to nowhere too)
// holds that name. A file is written page by page by the suite's own PDF
// writer and takes its name only when whole (see WholeFile); a printer gets
// the document through Qt's.
//
// Text is measured with the real font at a fixed 1440 dots to the inch, the
// same for every back end, so that layouts do not depend on the device.
//
// However a document ends (EndDoc, KillDoc, or a sending that failed), the
// next one starts from the printer's own paper, orientation, font and
// position, whatever this one set.
class Printer : public TextDevice {
public:
    ~Printer() override;
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Printable page size in twips.
    double ScaleWidth();
    double ScaleHeight();

    // The paper of the next document, in twips, drawn on from the paper's own
    // corner rather than from the printable area: for sheets whose layout is
    // measured on the paper, such as labels. ScaleWidth and ScaleHeight are
    // then the paper's, across and down as the page is turned; it lasts until
    // the document ends.
    void setPaper(double width, double height);
    // The next document on a landscape page, for lines too wide for a
    // portrait one; it lasts until the document ends.
    void setLandscape(bool on);
    bool landscape() const { return doc_.landscape; }

    QString FontName() const { return doc_.fontName; }
    void setFontName(const QString& name) { doc_.fontName = name; }
    double FontSize() const { return doc_.fontSize; }
    void setFontSize(double points); // error 380 when not above 0
    bool FontBold() const { return doc_.fontBold; }
    void setFontBold(bool bold) { doc_.fontBold = bold; }

    double CurrentX() const { return doc_.x; }
    void setCurrentX(double x) { doc_.x = x; }
    double CurrentY() const { return doc_.y; }
    void setCurrentY(double y) { doc_.y = y; }

    // Prints at the current position. Each line break in `text` and, when
    // `lineBreak`, the end move the position to the start (x 0) of the next
    // line of the current font; without the final break the position moves
    // past the text on the same line.
    void Print(const QString& text = QString(), bool lineBreak = true);
    // Texts on the line whose top is y, each from its own x, as Print of
    // each without a line break; the position stays as it was. In a
    // fixed-pitch font each character stands at the font's own advance from
    // the last, placed without laying the text out again: texts in columns
    // cost little more than their characters.
    struct TextAt {
        double x = 0;
        QString text; // one line
    };
    void PrintAt(double y, const std::vector<TextAt>& texts);
    // A straight line in a colour 0x00BBGGRR.
    void Line(double x1, double y1, double x2, double y2, qint32 colour = 0);
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);
    void PaintPicture(const QPixmap& picture, double x, double y, double width, double height);

    double TextWidth(const QString& text) const override;
    // Height of the text's lines in the current font (one line at least).
    double TextHeight(const QString& text = QString()) const;

    void NewPage();
    // Ends the document and sends it.
    void EndDoc();
    // Throws the document away.
    void KillDoc();

    // Recording back end for tests: every operation is kept instead of
    // printed. Switching it on or off drops any open document, the records,
    // the font and the position; the recorded page is A4 (11906 x 16838).
    void setRecording(bool on);
    bool recording() const { return recording_; }
    const std::vector<PrintRecord>& recorded() const { return records_; }
    std::vector<PrintRecord> recorded(PrintRecord::Kind kind) const;
    void clearRecorded() { records_.clear(); }
    void setRecordingPageSize(double width, double height);

    // Whether the system knows a printer at all.
    static bool hasSystemPrinter();
    // Lets the user choose the printer and its settings for the next
    // document, before it begins; false when the user cancels. Asks nothing
    // (and gives true) when the document goes to a PDF file.
    bool PrintDialog();
    // The PDF file the last document went to, "" when it went to a printer.
    QString lastOutputFile() const { return lastOutput_; }

    // A printer of its own whose one document goes to the PDF file `file`,
    // whatever the settings and the system's printers: a report exported
    // draws through it as its printout draws through printer(), so that both
    // give the same pages. Its EndDoc writes the file (a blank page when
    // nothing was drawn) and tells nothing: the caller does.
    static std::unique_ptr<Printer> forPdfFile(const QString& file);

private:
    friend Printer& printer();
    Printer();
    struct Device;

    Device& device();  // the open document of the real back end, begun when needed
    void usePaper(Device& d) const;
    void record(PrintRecord r);
    void reset();
    void endDocument();
    void recordText(double x, double y, const QString& text);
    // The current font and its metrics in twips, made again only when the
    // font changes.
    struct Measure;
    const Measure& measure() const;

    // All that a document sets, at the printer's own defaults: a setting
    // added here is undone with the rest when the document ends.
    struct Document {
        QString fontName = QStringLiteral("Arial");
        double fontSize = 10;
        bool fontBold = false;
        double x = 0, y = 0;
        int page = 1;
        double paperWidth = 0, paperHeight = 0; // 0: the printer's own page
        bool landscape = false;
    };
    Document doc_;
    bool recording_ = false;
    double recWidth_ = 0, recHeight_ = 0;
    std::vector<PrintRecord> records_;
    std::unique_ptr<Device> device_;
    mutable std::unique_ptr<Measure> measure_;
    QString lastOutput_;
    QString ownFile_; // the one file of a printer made for it
};

// The one printer of the process.
Printer& printer();

// Tells the user that a printout went to the PDF file `file` instead of a
// printer: every document of the printer that ends in a file comes here, and
// so does any other printout that writes a file for want of a printer. It
// shows "Stampa salvata nel file: <file>" in a message box.
void noticePrintFile(const QString& file);
// Routes the notice to the hook (tests observe it); an empty hook restores
// the message box.
void setPrintFileNoticeHook(std::function<void(const QString& file)> hook);

// Routes the print dialog to the hook (tests answer true to print, false to
// cancel); an empty hook restores the real dialog.
void setPrintDialogHook(std::function<bool()> hook);

} // namespace platform
