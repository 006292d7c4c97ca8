#pragma once
#include "platform/components/Component.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace platform {
class TextDevice;
}

namespace VaroltoData {

// Layout keeper of one window: captures the designed place, size and font
// size of every control (Start) and rescales them to the window's size
// (Resize); shades the flat controls from the settings store. Also the
// label-designer and page-printing helpers that Telvano calls.
//
// Positions and sizes are twips, as the controls report them; by name, a
// window or a label arrives as its window handle.
class FormStretch : public platform::Component {
public:
    FormStretch();

    // Storage for the caller; nothing here uses them.
    qint32 Pix1 = 0;
    qint32 Pix2 = 0;
    // Pointer position within a label and its size at the button-down.
    platform::Variant PixX, PixY, PixH, PixW;
    // Size of the source page of DrawField and DrawPicture.
    qint16 SourceWidth = 0;
    qint16 SourceHeight = 0;

    void Start(QWidget* Form);
    // Rescales every control against the capture. Before any Start, or when
    // the capture has no size, it rescales nothing.
    void Resize(QWidget* Form);
    // Takes the current layout back into the captured coordinates.
    void Update(QWidget* Form);
    void PaintAllTransparent(QWidget* Form);
    QString GetBackgroundImage();
    QString GetToolbarImage();
    qint16 GetDispMode();

    // Label designer: Form and Label must be platform::DrawSurface widgets.
    void Grid(QWidget* Form, qint16& Size);
    void DrawRBox(QWidget* Label, qint16& Size);
    void MoveLabel(QWidget* Label, float& X, float& Y);
    void ResizeLabel(QWidget* Label, float& X, float& Y);

    // Page printing on platform::printer().
    void DrawField(qint16& X, qint16& Y, qint16& W, qint16& H, QString& Caption, QString& Text, bool& List, bool& Right);
    void StartPrint();
    void DrawPicture(qint16& X, qint16& Y, qint16& W, qint16& H, const QImage& Picture);
    void NewPage();
    QString CutText(QString& Text, qint32& Width, const platform::TextDevice& Device);

private:
    void registerMembers();
    qint16 scaleAcross(qint16 v);
    qint16 scaleDown(qint16 v);
    void scaleBox(qint16& X, qint16& Y, qint16& W, qint16& H);

    // The design entry of a captured control, found by the control itself: a
    // control added after the capture has none, and the others keep theirs.
    std::optional<size_t> entryOf(QWidget* control) const;
    void captureControls(const QList<QWidget*>& controls);

    std::vector<qint32> DesignLeft, DesignTop, DesignWidth, DesignHeight, DesignFontSize;
    std::vector<QPointer<QWidget>> DesignControls;
    QHash<const QWidget*, size_t> DesignIndex;
    qint32 OrigScaleWidth = 0;
    qint32 OrigScaleHeight = 0;
    qint16 GridSize = 0;
    qint16 HandleSize = 0;
};

} // namespace VaroltoData
