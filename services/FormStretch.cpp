/*
 * Keeps a window's controls in proportion as the window is resized, draws a grid editor's points
 * and resize handle, and prints boxed fields and pictures scaled from a source page to the
 * printer. Start records every control's left, top, width, height and font size in twips together
 * with the form's size; Resize scales those design values by the form's current size, and Update
 * takes the current layout back as the design at the current scale, so Start must run before
 * either. Grid, DrawRBox, MoveLabel and ResizeLabel share GridSize, HandleSize and the PixX, PixY,
 * PixW and PixH values set from outside. registerMembers exposes everything by name, taking
 * windows as handles and writing scaled by-reference values back into the caller's arguments.
 */
#include "services/FormStretch.h"

#include "platform/forms/Controls.h"
#include "platform/forms/DrawSurface.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/Characters.h"
#include "platform/runtime/Steps.h"
#include "platform/settings/Settings.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace VaroltoData {

using platform::raise;
using platform::Variant;

namespace {

const platform::ClassRegistration registration(QStringLiteral("VaroltoData.FormStretch"),
                                               [] { return std::make_shared<FormStretch>(); });

constexpr int ErrInvalidPropertyValue = 380;
constexpr int ErrReadOnlyProperty = 383;
constexpr int ErrInvalidPicture = 481;

// Every setting of this file comes from the same application name and the section "Generale", with
// the key and default given here.
QString setting(const char* key, const char* defaultValue)
{
    return platform::GetSetting(QStringLiteral("Telvano"), QStringLiteral("Generale"), QString::fromLatin1(key),
                                QString::fromLatin1(defaultValue));
}

// Passes a non-null widget straight through, so a call can chain on it as need(Form)->width(); a
// null one raises object-not-set.
QWidget* need(QWidget* w)
{
    if (!w)
        raise(platform::ErrObjectNotSet);
    return w;
}

// Whole numbers as the runtime makes them: halves to the even neighbour,
// overflow beyond the type.
qint32 whole(double v) { return Variant(v).toInt32(); }
qint16 int16(double v) { return Variant(v).toInt16(); }
// The sum is taken in double, so only the final narrowing to 16 bits meets the overflow: 32000 +
// 1000 reaches it as 33000 instead of wrapping inside int.
qint16 add16(qint32 a, qint32 b) { return int16(double(a) + double(b)); }

// Raises division by zero instead of giving an infinity; Update and the print scaling lean on this
// so that an uncaptured size fails its step.
double divide(double a, double b)
{
    if (b == 0)
        raise(platform::ErrDivisionByZero);
    return a / b;
}

// C++ % keeps the sign of a: modulo(-7, 5) is -2 and modulo(-30, 15) is 0; callers here only test
// for 0.
qint32 modulo(qint32 a, qint16 b)
{
    if (b == 0)
        raise(platform::ErrDivisionByZero);
    return a % b;
}

// A control's members in twips, as the old forms runtime reported them.
double scaleWidthOf(QWidget* form) { return platform::pixelsToTwips(need(form)->width()); }
double scaleHeightOf(QWidget* form) { return platform::pixelsToTwips(need(form)->height()); }
double leftOf(QWidget* c) { return platform::pixelsToTwips(c->x()); }
double topOf(QWidget* c) { return platform::pixelsToTwips(c->y()); }
double widthOf(QWidget* c) { return platform::pixelsToTwips(c->width()); }
double heightOf(QWidget* c) { return platform::pixelsToTwips(c->height()); }

double fontSizeOf(QWidget* c)
{
    // QFont::pointSizeF gives -1 for a font sized in pixels, which is what the test below catches.
    const double size = c->font().pointSizeF();
    if (size <= 0) // a font sized in pixels has no point size to read
        raise(platform::ErrNotSupported);
    return size;
}

void setFontSize(QWidget* c, double size)
{
    // Written as a negation so that NaN is refused as well as zero and negative sizes.
    if (!(size > 0))
        raise(ErrInvalidPropertyValue);
    QFont f = c->font();
    f.setPointSizeF(size);
    c->setFont(f);
}

void setLeft(QWidget* c, double twips) { c->move(platform::twipsToPixels(twips), c->y()); }
void setTop(QWidget* c, double twips) { c->move(c->x(), platform::twipsToPixels(twips)); }

void setWidth(QWidget* c, double twips)
{
    if (twips < 0)
        raise(ErrInvalidPropertyValue);
    c->resize(platform::twipsToPixels(twips), c->height());
}

void setHeight(QWidget* c, double twips)
{
    // A standard combo box keeps the height of its font.
    if (qobject_cast<QComboBox*>(c))
        raise(ErrReadOnlyProperty);
    if (twips < 0)
        raise(ErrInvalidPropertyValue);
    c->resize(c->width(), platform::twipsToPixels(twips));
}

void moveControl(QWidget* c, double left, double top, double width, double height)
{
    // Only the size is checked; a negative left or top is a valid place off the form's edge.
    if (width < 0 || height < 0)
        raise(ErrInvalidPropertyValue);
    c->setGeometry(platform::twipsToPixels(left), platform::twipsToPixels(top), platform::twipsToPixels(width),
                   platform::twipsToPixels(height));
}

// Members that only some controls have, reached by name: a control without
// one fails that step.
bool hasMember(const QObject* o, const char* name)
{
    // Dynamic properties count as well, so a member set on the object at run time is reachable
    // like a declared one.
    return o->metaObject()->indexOfProperty(name) >= 0 || o->dynamicPropertyNames().contains(name);
}

QVariant readMember(const QObject* o, const char* name)
{
    if (!hasMember(o, name))
        raise(platform::ErrNotSupported);
    return o->property(name);
}

void writeMember(QObject* o, const char* name, const QVariant& value)
{
    if (!hasMember(o, name))
        raise(platform::ErrNotSupported);
    // QObject::setProperty returns false whenever it stores a dynamic property, so only a declared
    // property's false is a refusal.
    const bool declared = o->metaObject()->indexOfProperty(name) >= 0;
    if (!o->setProperty(name, value) && declared)
        raise(ErrInvalidPropertyValue);
}

void callMember(QObject* o, const char* method)
{
    // The method must exist with no parameters; invokeMethod alone would not tell a missing method
    // from one that failed.
    const QByteArray signature = QByteArray(method) + "()";
    if (o->metaObject()->indexOfMethod(signature.constData()) < 0 || !QMetaObject::invokeMethod(o, method))
        raise(platform::ErrNotSupported);
}

// 0 gives -30, 1 gives 30, 2 and any other number 0. A value that is no
// number fails the comparison, which lets the first case through: -30.
int shading(const QString& value)
{
    double n = 0;
    if (!platform::parseNumber(value, &n) || n == 0)
        return -30;
    return n == 1 ? 30 : 0;
}

platform::DrawSurface& surfaceOf(QWidget* w)
{
    // A widget with no drawing surface cannot take points or Cls, so it fails as not supported.
    platform::DrawSurface* s = platform::drawSurface(need(w));
    if (!s)
        raise(platform::ErrNotSupported);
    return *s;
}

double number(const Variant& v) { return v.toDouble(); }

// By name, windows and controls travel as window handles.
QWidget* widgetArg(const Variant& v)
{
    // An empty argument gives null, which the callers turn into object-not-set through need.
    if (v.isEmpty())
        return nullptr;
    return platform::windowFromHandle(v.toInt32());
}

// A text is a file to load; a handle gives the window's Picture property as an image or pixmap,
// else a label's pixmap. Whatever route yields a null image raises invalid picture.
QImage pictureArg(const Variant& v)
{
    QImage img;
    if (v.isString()) {
        img.load(v.toString());
    } else if (QWidget* w = widgetArg(v)) {
        const QVariant p = w->property("Picture");
        if (p.canConvert<QImage>())
            img = p.value<QImage>();
        else if (p.canConvert<QPixmap>())
            img = p.value<QPixmap>().toImage();
        else if (auto* l = qobject_cast<QLabel*>(w))
            img = l->pixmap().toImage();
    }
    if (img.isNull())
        raise(ErrInvalidPicture);
    return img;
}

// Runs when the call ends, also by an error: what a member wrote into the
// caller's variables before it failed stays written.
class WriteBack {
public:
    explicit WriteBack(std::function<void()> f) : f_(std::move(f)) {}
    ~WriteBack() { f_(); }
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;

private:
    std::function<void()> f_;
};

const Variant& argAt(const std::vector<Variant>& a, size_t i)
{
    // A missing argument raises not-optional rather than reading past the end of the vector.
    if (i >= a.size())
        raise(platform::ErrArgumentNotOptional);
    return a[i];
}

// The 16-bit X, Y, W and H at the head of the arguments, given back scaled.
struct BoxArgs {
    // back is declared after the four values, so it exists only once all four converted (a failed
    // conversion writes nothing back), and it is destroyed before them while they still hold the
    // scaled numbers.
    explicit BoxArgs(std::vector<Variant>& a)
        : x(argAt(a, 0).toInt16()), y(argAt(a, 1).toInt16()), w(argAt(a, 2).toInt16()), h(argAt(a, 3).toInt16()),
          back([this, &a] {
              a[0] = Variant::fromInt16(x);
              a[1] = Variant::fromInt16(y);
              a[2] = Variant::fromInt16(w);
              a[3] = Variant::fromInt16(h);
          })
    {
    }
    qint16 x, y, w, h;
    WriteBack back;
};

} // namespace

FormStretch::FormStretch()
{
    registerMembers();
}

// DesignControls[k] is the control whose design values sit at k in every Design list; DesignIndex
// maps the control back to k.
void FormStretch::captureControls(const QList<QWidget*>& controls)
{
    DesignControls.assign(controls.begin(), controls.end());
    DesignIndex.clear();
    for (size_t k = 0; k < DesignControls.size(); ++k)
        DesignIndex.insert(controls[qsizetype(k)], k);
}

// The row of the control in the Design lists, or none for a control that the last capture did not
// see.
std::optional<size_t> FormStretch::entryOf(QWidget* control) const
{
    const auto it = DesignIndex.constFind(control);
    // a control deleted since may have left its address to a new one
    if (it == DesignIndex.constEnd() || DesignControls[*it] != control)
        return std::nullopt;
    return *it;
}

// Each list is sized to the control count and zeroed first, so a value that cannot be read stays 0
// rather than a value of some earlier control. A null Form fails the first step and leaves the
// earlier capture in place.
void FormStretch::Start(QWidget* Form)
{
    QList<QWidget*> controls;
    platform::bestEffort([&] {
        controls = platform::formControls(need(Form));
        const size_t n = size_t(controls.size());
        for (auto* list : {&DesignLeft, &DesignTop, &DesignWidth, &DesignHeight, &DesignFontSize})
            list->assign(n, 0);
        captureControls(controls);
    });
    // whole rounds halves to even, so 2.5 twips becomes 2 and 3.5 becomes 4.
    platform::bestEffort([&] { OrigScaleWidth = whole(scaleWidthOf(Form)); });
    platform::bestEffort([&] { OrigScaleHeight = whole(scaleHeightOf(Form)); });
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* c = controls[i];
        const size_t k = size_t(i);
        // Separate steps: a control whose font is sized in pixels keeps font size 0 but still has
        // its place and size captured.
        platform::runStepsBestEffort({
            [&] { DesignFontSize.at(k) = whole(fontSizeOf(c)); },
            [&] { DesignLeft.at(k) = whole(leftOf(c)); },
            [&] { DesignTop.at(k) = whole(topOf(c)); },
            [&] { DesignWidth.at(k) = whole(widthOf(c)); },
            [&] { DesignHeight.at(k) = whole(heightOf(c)); },
        });
    }
}

void FormStretch::Resize(QWidget* Form)
{
    need(Form);
    if (OrigScaleWidth == 0 || OrigScaleHeight == 0)
        return; // nothing captured: nothing to scale against
    // Places use each axis's own ratio; the font uses the smaller one, so text grows only as far
    // as the tighter direction allows. Captured at 6000 by 4000 and now 9000 by 4000: rx 1.5, ry
    // 1, f 1, so a control at left 1200, width 2400 goes to 1800, width 3600 with its font
    // unchanged.
    const double rx = scaleWidthOf(Form) / OrigScaleWidth;
    const double ry = scaleHeightOf(Form) / OrigScaleHeight;
    const double f = ry < rx ? ry : rx;

    for (QWidget* c : platform::formControls(Form)) {
        const std::optional<size_t> entry = entryOf(c);
        if (!entry)
            continue; // added after the capture: nothing to scale it from
        const size_t k = *entry;
        // A picture that is not stretched keeps its natural size and place.
        bool keep = false;
        // keep starts false, so a control without a Stretch member (the read raises) is scaled;
        // only one that reports Stretch false is passed over.
        platform::bestEffort([&] { keep = !readMember(c, "Stretch").toBool(); });
        if (keep)
            continue;
        platform::bestEffort([&] { setFontSize(c, DesignFontSize.at(k) * f); });
        // Runs after the scaling step, so it reads the size just written.
        platform::bestEffort([&] {
            if (fontSizeOf(c) == 12.75)
                setFontSize(c, 12);
        });
        const QString type = platform::typeName(c);
        // setHeight refuses a standard combo box, so the four edges go one step at a time: left,
        // top and width still land when the height is refused, which moveControl's single call
        // would not allow.
        if (type == QLatin1String("FCombo") || type == QLatin1String("ComboBox")) {
            platform::runStepsBestEffort({
                [&] { setLeft(c, DesignLeft.at(k) * rx); },
                [&] { setTop(c, DesignTop.at(k) * ry); },
                [&] { setWidth(c, DesignWidth.at(k) * rx); },
                [&] { setHeight(c, DesignHeight.at(k) * ry); },
            });
        } else {
            platform::bestEffort([&] {
                moveControl(c, DesignLeft.at(k) * rx, DesignTop.at(k) * ry, DesignWidth.at(k) * rx,
                            DesignHeight.at(k) * ry);
            });
        }
    }
}

// The current layout divided by the current ratios becomes the design, so a control moved by hand
// later scales from its new place. With OrigScaleWidth 6000 and the form now 9000 wide (rx 1.5), a
// control at left 1800 is stored as 1200.
void FormStretch::Update(QWidget* Form)
{
    QList<QWidget*> controls;
    platform::bestEffort([&] {
        controls = platform::formControls(need(Form));
        const size_t n = size_t(controls.size());
        // the captured font sizes stay with their controls
        std::vector<qint32> fonts(n, 0);
        for (size_t k = 0; k < n; ++k)
            if (const auto entry = entryOf(controls[qsizetype(k)]))
                fonts[k] = DesignFontSize.at(*entry);
        DesignFontSize = std::move(fonts);
        for (auto* list : {&DesignLeft, &DesignTop, &DesignWidth, &DesignHeight})
            list->assign(n, 0);
        captureControls(controls);
    });
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* c = controls[i];
        const size_t k = size_t(i);
        // Computed afresh inside each step, so a zero original size or a zero current size fails
        // only that step through divide and leaves 0.
        auto rx = [&] { return divide(scaleWidthOf(Form), OrigScaleWidth); };
        auto ry = [&] { return divide(scaleHeightOf(Form), OrigScaleHeight); };
        platform::runStepsBestEffort({
            [&] { DesignLeft.at(k) = whole(divide(leftOf(c), rx())); },
            [&] { DesignTop.at(k) = whole(divide(topOf(c), ry())); },
            [&] { DesignWidth.at(k) = whole(divide(widthOf(c), rx())); },
            [&] { DesignHeight.at(k) = whole(divide(heightOf(c), ry())); },
        });
    }
}

void FormStretch::PaintAllTransparent(QWidget* Form)
{
    QString toolValue, appValue;
    int toolShade = 0, appShade = 0;
    // A setting that cannot be read stays empty, and shading turns an empty text into -30.
    platform::runStepsBestEffort({
        [&] { toolValue = setting("ToolShadow", "0"); },
        [&] { appValue = setting("AppShadow", "0"); },
        [&] { toolShade = shading(toolValue); },
        [&] { appShade = shading(appValue); },
    });
    QList<QWidget*> controls;
    platform::bestEffort([&] { controls = platform::formControls(need(Form)); });
    for (QWidget* c : controls) {
        // The light value and PaintTransparent are separate steps, so a control without light is
        // still asked to paint itself.
        platform::bestEffort([&] {
            // A control that cannot say is taken for a tool-bar one.
            bool toolBar = true;
            platform::bestEffort([&] { toolBar = readMember(c, "ToolBar").toBool(); });
            writeMember(c, "light", toolBar ? toolShade : appShade);
        });
        platform::bestEffort([&] { callMember(c, "PaintTransparent"); });
    }
}

QString FormStretch::GetBackgroundImage() { return setting("Sfondo", ""); }

QString FormStretch::GetToolbarImage() { return setting("ToolBar", ""); }

qint16 FormStretch::GetDispMode()
{
    // The words for true and false count as -1 and 0, as the runtime's own
    // conversion of a text to a number took them.
    const QString mode = setting("Mode", "").trimmed();
    for (const char* t : {"True", "Vero"})
        if (mode.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return -1;
    for (const char* f : {"False", "Falso"})
        if (mode.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return 0;
    // Any other text goes through the runtime's own conversion, so "1" gives 1.
    return Variant(mode).toInt16();
}

void FormStretch::Grid(QWidget* Form, qint16& Size)
{
    // The surface is checked before the size, so a window without one fails as not supported even
    // with Size 0.
    platform::DrawSurface& s = surfaceOf(Form);
    if (Size == 0)
        raise(platform::ErrInvalidArgument); // a step of 0 would never end
    const double height = s.ScaleHeight();
    // Rows and columns start at 0 and include the edge when Size divides it: Size 100 on a height
    // of 250 gives rows at 0, 100 and 200. A negative Size draws nothing but is still kept as
    // GridSize.
    for (double y = 0; Size > 0 && y <= height; y += Size) {
        const double width = s.ScaleWidth();
        for (double x = 0; x <= width; x += Size)
            s.PSet(x, y);
    }
    GridSize = Size;
}

void FormStretch::DrawRBox(QWidget* Label, qint16& Size)
{
    platform::DrawSurface& s = surfaceOf(Label);
    // Clears the surface, then fills a square of (Size + 1) by (Size + 1) points of colour 0 in
    // the bottom-right corner: Size 3 gives 16 points. A negative Size draws none and is still
    // kept.
    s.Cls();
    for (int i = 0; i <= Size; ++i)
        for (int j = 0; j <= Size; ++j)
            s.PSet(s.ScaleWidth() + j - Size, s.ScaleHeight() + i - Size, 0);
    HandleSize = Size;
}

void FormStretch::MoveLabel(QWidget* Label, float& X, float& Y)
{
    QWidget* l = need(Label);
    // A grab within HandleSize of both the right and bottom edges is a resize: with PixW 1000 and
    // HandleSize 100, PixX 950 is past 900.
    if (number(PixX) > number(PixW) - HandleSize && number(PixY) > number(PixH) - HandleSize) {
        ResizeLabel(Label, X, Y);
        return;
    }
    // The label jumps from grid line to grid line.
    const double left = leftOf(l) + (X - number(PixX));
    // The label moves only when its new edge lands on a multiple of GridSize: from 1190 by 10 to
    // 1200 on a grid of 100 it moves; to 1215 it stays put.
    if (modulo(whole(left), GridSize) == 0)
        setLeft(l, left);
    const double top = topOf(l) + (Y - number(PixY));
    if (modulo(whole(top), GridSize) == 0)
        setTop(l, top);
}

// Width becomes PixW plus how far the pointer moved past PixX: PixW 1000, PixX 950, X 1000 gives
// 1050, applied only when the left edge plus that move lands on the grid. The handle is then drawn
// again at the label's new corner.
void FormStretch::ResizeLabel(QWidget* Label, float& X, float& Y)
{
    QWidget* l = need(Label);
    if (modulo(whole(leftOf(l) + (X - number(PixX))), GridSize) == 0)
        setWidth(l, number(PixW) - (number(PixX) - X));
    if (modulo(whole(topOf(l) + (Y - number(PixY))), GridSize) == 0)
        setHeight(l, number(PixH) - (number(PixY) - Y));
    // DrawRBox takes its size by reference, so it gets a copy of HandleSize.
    qint16 handle = HandleSize;
    DrawRBox(Label, handle);
}

qint16 FormStretch::scaleAcross(qint16 v)
{
    // v times the printer width over SourceWidth: with SourceWidth 12000 and a printer 11000 wide,
    // 6000 becomes 5500. A v of 0 makes the inner division raise.
    return int16(divide(platform::printer().ScaleWidth(), divide(SourceWidth, v)));
}

qint16 FormStretch::scaleDown(qint16 v)
{
    return int16(divide(platform::printer().ScaleHeight(), divide(SourceHeight, v)));
}

// Positions of 0 or less are printer positions already; each value reaches
// the caller's variable as soon as it is scaled.
void FormStretch::scaleBox(qint16& X, qint16& Y, qint16& W, qint16& H)
{
    if (X > 0)
        X = scaleAcross(X);
    if (Y > 0)
        Y = scaleDown(Y);
    W = scaleAcross(W);
    H = scaleDown(H);
}

void FormStretch::DrawField(qint16& X, qint16& Y, qint16& W, qint16& H, QString& Caption, QString& Text, bool& List,
                            bool& Right)
{
    platform::Printer& p = platform::printer();
    scaleBox(X, Y, W, H);
    // W and H reach the caller as the box's right and bottom edges, not its size.
    W = add16(X, W); // from here on the right and bottom edges
    H = add16(Y, H);

    p.setFontSize(6);
    // CutText takes the width by reference, hence the named variable.
    qint32 width = add16(W, -X);
    Caption = CutText(Caption, width, p);
    p.Line(X, Y, W, Y, 0);
    p.Line(X, Y, X, H, 0);
    p.Line(X, H, W, H, 0);
    p.Line(W, Y, W, H, 0);
    p.setCurrentX(add16(X, 10));
    p.setCurrentY(add16(Y, 10));
    p.Print(Caption);

    p.setFontSize(8);
    width = add16(W, -X);
    Text = CutText(Text, width, p);
    // Text sits 20 units in from the left, or ends 20 units before the right edge; X reaches the
    // caller as that position.
    X = Right ? int16(W - p.TextWidth(Text) - 20) : add16(X, 20);

    if (List) {
        // Only lines ended by CR LF are printed.
        const QString crlf = QStringLiteral("\r\n");
        qsizetype from = 0;
        for (qsizetype end = Text.indexOf(crlf, from); end >= 0; end = Text.indexOf(crlf, from)) {
            const QString line = Text.mid(from, end - from);
            if (Right)
                X = int16(W - p.TextWidth(line) - 20);
            p.setCurrentX(X);
            p.Print(line);
            from = end + 2;
        }
    } else {
        p.setCurrentX(X);
        // A single text is printed 250 units above the bottom edge.
        p.setCurrentY(add16(H, -250));
        p.Print(Text);
    }
}

void FormStretch::StartPrint() { platform::printer().EndDoc(); }

void FormStretch::DrawPicture(qint16& X, qint16& Y, qint16& W, qint16& H, const QImage& Picture)
{
    scaleBox(X, Y, W, H);
    platform::printer().PaintPicture(Picture, X, Y, W, H);
}

void FormStretch::NewPage() { platform::printer().NewPage(); }

QString FormStretch::CutText(QString& Text, qint32& Width, const platform::TextDevice& Device)
{
    // Fitting text comes back whole. Otherwise the answer is the shortest prefix, cut only where a
    // character ends, whose width reaches Width less the width of "W": with Width 1000 and "W" 120
    // wide, the first prefix of 880 or more.
    if (Device.TextWidth(Text) <= Width)
        return Text;
    // No ellipsis: the cut keeps room for about one wide letter.
    const double least = Width - Device.TextWidth(QStringLiteral("W"));
    for (qsizetype n = 1; n <= Text.size(); ++n) {
        if (!platform::endsCharacter(Text, n))
            continue; // never half a character
        const QString head = Text.left(n);
        if (Device.TextWidth(head) >= least)
            return head;
    }
    return QString();
}

void FormStretch::registerMembers()
{
    addProperty(QStringLiteral("Pix1"), [this] { return Variant(Pix1); },
                [this](const Variant& v) { Pix1 = v.toInt32(); });
    addProperty(QStringLiteral("Pix2"), [this] { return Variant(Pix2); },
                [this](const Variant& v) { Pix2 = v.toInt32(); });
    // These four are kept as the caller's Variants and turned into numbers only where they are
    // used.
    for (auto [name, field] : {std::pair{"PixX", &PixX}, {"PixY", &PixY}, {"PixH", &PixH}, {"PixW", &PixW}}) {
        Variant* f = field;
        addProperty(QString::fromLatin1(name), [f] { return *f; }, [f](const Variant& v) { *f = v; });
    }
    addProperty(QStringLiteral("SourceWidth"), [this] { return Variant::fromInt16(SourceWidth); },
                [this](const Variant& v) { SourceWidth = v.toInt16(); });
    addProperty(QStringLiteral("SourceHeight"), [this] { return Variant::fromInt16(SourceHeight); },
                [this](const Variant& v) { SourceHeight = v.toInt16(); });

    // Wraps a member taking a window into a named method whose first argument is the window's
    // handle.
    auto onWindow = [this](void (FormStretch::*m)(QWidget*)) {
        return [this, m](std::vector<Variant>& a) {
            (this->*m)(widgetArg(arg(a, 0)));
            return Variant();
        };
    };
    addMethod(QStringLiteral("Start"), onWindow(&FormStretch::Start));
    addMethod(QStringLiteral("Resize"), onWindow(&FormStretch::Resize));
    addMethod(QStringLiteral("Update"), onWindow(&FormStretch::Update));
    addMethod(QStringLiteral("PaintAllTransparent"), onWindow(&FormStretch::PaintAllTransparent));
    addMethod(QStringLiteral("GetBackgroundImage"), [this](std::vector<Variant>&) { return Variant(GetBackgroundImage()); });
    addMethod(QStringLiteral("GetToolbarImage"), [this](std::vector<Variant>&) { return Variant(GetToolbarImage()); });
    addMethod(QStringLiteral("GetDispMode"), [this](std::vector<Variant>&) { return Variant::fromInt16(GetDispMode()); });

    addMethod(QStringLiteral("Grid"), [this](std::vector<Variant>& a) {
        // The size is converted into a local copy; what Grid does with it is not written back to
        // the caller.
        qint16 size = arg(a, 1).toInt16();
        Grid(widgetArg(arg(a, 0)), size);
        return Variant();
    });
    addMethod(QStringLiteral("DrawRBox"), [this](std::vector<Variant>& a) {
        qint16 size = arg(a, 1).toInt16();
        DrawRBox(widgetArg(arg(a, 0)), size);
        return Variant();
    });
    auto onLabel = [this](void (FormStretch::*m)(QWidget*, float&, float&)) {
        return [this, m](std::vector<Variant>& a) {
            // The coordinates are converted into local copies; they are not written back to the
            // caller.
            float x = float(arg(a, 1).toDouble());
            float y = float(arg(a, 2).toDouble());
            (this->*m)(widgetArg(arg(a, 0)), x, y);
            return Variant();
        };
    };
    addMethod(QStringLiteral("MoveLabel"), onLabel(&FormStretch::MoveLabel));
    addMethod(QStringLiteral("ResizeLabel"), onLabel(&FormStretch::ResizeLabel));

    addMethod(QStringLiteral("DrawField"), [this](std::vector<Variant>& a) {
        BoxArgs box(a);
        QString caption = arg(a, 4).toString(), text = arg(a, 5).toString();
        bool list = arg(a, 6).toBool(), right = arg(a, 7).toBool();
        // texts is declared after box, so it runs first at the end of the call; both write the
        // caller's variables back even when DrawField raises, the cut caption and text included.
        // List and Right are not written back.
        const WriteBack texts([&] {
            a[4] = Variant(caption);
            a[5] = Variant(text);
        });
        DrawField(box.x, box.y, box.w, box.h, caption, text, list, right);
        return Variant();
    });
    addMethod(QStringLiteral("StartPrint"), [this](std::vector<Variant>&) {
        StartPrint();
        return Variant();
    });
    addMethod(QStringLiteral("DrawPicture"), [this](std::vector<Variant>& a) {
        BoxArgs box(a);
        // An invalid picture raises before scaleBox runs, so box writes the caller's X, Y, W and H
        // back unscaled.
        DrawPicture(box.x, box.y, box.w, box.h, pictureArg(arg(a, 4)));
        return Variant();
    });
    addMethod(QStringLiteral("NewPage"), [this](std::vector<Variant>&) {
        NewPage();
        return Variant();
    });
    // The device is a window or picture box by its handle; anything else
    // means the printer.
    addMethod(QStringLiteral("CutText"), [this](std::vector<Variant>& a) {
        QString text = arg(a, 0).toString();
        qint32 width = arg(a, 1).toInt32();
        const Variant& device = arg(a, 2);
        const platform::TextDevice* d = &platform::printer();
        // A handle of 0 also means the printer; a handle whose window is no text device, or that
        // names no window, raises.
        if (device.isNumber() && device.toInt32() != 0) {
            d = dynamic_cast<platform::TextDevice*>(widgetArg(device));
            if (!d)
                raise(platform::ErrNotSupported);
        }
        return Variant(CutText(text, width, *d));
    });
}

} // namespace VaroltoData
