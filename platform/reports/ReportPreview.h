#pragma once
#include "platform/forms/Form.h"
#include "platform/reports/Report.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace platform {

class RuntimeError;

// The runtime's preview of a laid-out report: paging, zoom, printing to the
// system printer and export to PDF. A dialog with the report's caption.
class ReportPreview : public Form {
public:
    explicit ReportPreview(LaidOutReport report, QWidget* parent = nullptr);

    const LaidOutReport& report() const { return report_; }
    int currentPage() const { return page_; } // from 0
    void showPage(int page);
    // Zoom in percent; 0 fits the whole page in the window.
    void setZoom(int percent);
    double scale() const; // screen pixels per twip
    // Why the last printout or PDF asked for in the preview was not made,
    // empty when it was made or none was asked for.
    const QString& failedOutput() const { return failedOutput_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class PageView;
    void updatePage();
    void exportPdf();
    void printReport();
    void tellFailure(const RuntimeError& e);
    // "Esporta PDF" proposes the report's caption as a file in the data
    // folder, where the suite's other printouts go (the file dialog moves it
    // to the folder the user chose last).
    QString proposedPdfFile() const;

    LaidOutReport report_;
    QString failedOutput_;
    int page_ = 0;
    int zoom_ = 100;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
};

} // namespace platform
