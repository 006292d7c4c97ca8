#pragma once
#include "platform/forms/Form.h"
#include "services/FormStretch.h"

#include <QPixmap>

namespace VaroltoBase {

class FFatture;

// The line editor of the documents window: a free line or a note, typed and
// written straight into the window's line list and line boxes by "OK".
// Edit false appends a line, true rewrites the selected one; it keeps its
// value while the editor is closed.
class FattLinee : public platform::Form {
    Q_OBJECT
public:
    explicit FattLinee(FFatture* owner);

    static bool Edit;

    // The texts of the fields by name ("Codice", "Prezzo", ...).
    QString field(const char* name) const;
    void setField(const char* name, const QString& value);

protected:
    void onLoad() override;
    void onResize() override;

private:
    void onNota();
    void onOK();

    FFatture* owner_;
    VaroltoData::FormStretch stretch_;
    QPixmap background_;
    bool tile_ = false;
};

} // namespace VaroltoBase
