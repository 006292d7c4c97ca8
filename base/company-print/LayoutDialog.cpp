/*
 * Builds the dialog that lists print-layout names: the constructor creates a fixed-title dialog
 * with a list and a hidden picture, and subclasses call loadChrome, fitLayout and listLayouts when
 * they load. onResize paints the backdrop from that picture and TileMode, which loadChrome fills
 * in.
 */
#include "base/company-print/LayoutDialog.h"

#include "base/WindowParts.h"
#include "base/company-print/Chrome.h"
#include "base/parties/PickerChrome.h"
#include "platform/forms/Display.h"
#include "platform/runtime/Steps.h"
#include "services/DataAccess.h"

namespace VaroltoBase {

LayoutDialog::LayoutDialog(const QString& name, const QString& caption, double width, double height)
    : platform::Form(nullptr, name)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(caption);
    setDesignSize(width, height);
    setScaleMode(platform::ScaleMode::Pixels);
    setDesignFont(this, 8.25);
    ListView1 = new platform::ListView(this, QStringLiteral("ListView1"));
    Image1 = new platform::Image(this, QStringLiteral("Image1"));
    // Image1 only carries the background picture for onResize and stays hidden.
    Image1->hide();
}

void LayoutDialog::loadChrome()
{
    // A background that cannot be read is left out, as every window does.
    platform::bestEffort([this] { Image1->loadPicture(hostSetting("Sfondo")); });
    platform::bestEffort([this] { TileMode = tileModeSetting(); });
}

void LayoutDialog::fitLayout()
{
    // Start records the designed layout before the window grows, so that Resize scales the
    // controls from it to the enlarged size.
    stretch_.Start(this);
    PickerChrome::enlargeToScreen(this, QSize(800, 600));
    stretch_.Resize(this);
    // Fixing the size keeps the user from resizing the dialog afterwards.
    setFixedSize(size());
}

void LayoutDialog::listLayouts(const QString& documento)
{
    VaroltoData::DataAccess da;
    da.Connect();
    da.Execute(QStringLiteral("Select distinct Descrizione from stampa where documento='") + da.ToSql(documento)
                   + QStringLiteral("';"),
               true);
    // Rows 1 through RecordCount, that is the whole result.
    da.RetriveData(ListView1, platform::Variant(qint32(1)), platform::Variant(qint32(da.RecordCount())));
    // Each step runs on its own, so a failure while sizing the column still lets the connection
    // close.
    platform::runStepsBestEffort({
        [this] {
            ListView1->hide();
            if (ListView1->columnCount() > 0)
                ListView1->setColumnWidth(0, ListView1->width() / 2);
            ListView1->show();
        },
        [&] { da.Disconnect(); },
    });
}

void LayoutDialog::onResize()
{
    platform::runStepsBestEffort({
        [this] { setBackdrop(Image1->Picture(), TileMode); },
        [this] { stretch_.PaintAllTransparent(this); },
    });
}

} // namespace VaroltoBase
