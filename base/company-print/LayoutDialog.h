#pragma once
#include "platform/components/Component.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/Picture.h"
#include "services/FormStretch.h"

namespace VaroltoBase {

// A small modal dialog that lists the names of the print layouts of one
// document kind (table stampa), over the background picture of the settings.
class LayoutDialog : public platform::Form {
    Q_OBJECT
public:
    LayoutDialog(const QString& name, const QString& caption, double width, double height);

    platform::ListView* list() const { return ListView1; }

protected:
    // The background picture and its mode from the settings.
    void loadChrome();
    // Captures the designed layout, grows the dialog to the screen and the
    // controls with it.
    void fitLayout();
    // Each layout name of the kind once, in a column half the list wide. The
    // connection and the query raise their failures; the rest is skipped.
    void listLayouts(const QString& documento);
    void onResize() override;

    VaroltoData::FormStretch stretch_;
    bool TileMode = false;
    platform::ListView* ListView1 = nullptr;
    platform::Image* Image1 = nullptr;
};

// An entry class whose Main writes the handle 0, loads a new dialog, shows it
// modally and returns once it is closed; a failed load reaches the caller.
template <class Dialog>
class ModalEntry : public platform::Component {
public:
    ModalEntry()
    {
        addMethod(QStringLiteral("Main"), [](std::vector<platform::Variant>& args) {
            arg(args, 0) = platform::Variant(qint32(0));
            platform::ModalWindow<Dialog> dialog(new Dialog);
            dialog.show();
            return platform::Variant();
        });
    }
};

} // namespace VaroltoBase
