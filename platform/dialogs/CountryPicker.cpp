/*
 * Shows a modal list of the names from countryNames, with a search line above it, and returns the
 * name picked, or an empty string when nothing usable is chosen. A hook installed through
 * setCountryPickerHook replaces the whole dialog and answers for it. Typing in the search line
 * hides every row whose name does not contain the text, ignoring case, and highlights the first
 * row left, so Enter on the default Ok button or a double click accepts that row.
 */
#include "platform/dialogs/CountryPicker.h"

#include "platform/forms/Steering.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {
std::function<QString(const QString&)>& hook()
{
    // A function-local static, built on first use and shared by every call; an empty std::function
    // means no hook.
    static std::function<QString(const QString&)> h;
    return h;
}
} // namespace

void setCountryPickerHook(std::function<QString(const QString&)> h) { hook() = std::move(h); }

QStringList countryNames()
{
    // Built once, on the first call, by splitting the text at each '|'; later calls return the
    // same list, and the dialog shows the names in this order.
    static const QStringList names = QString::fromUtf8(
        "Afghanistan|Albania|Algeria|Andorra|Angola|Antigua e Barbuda|Arabia Saudita|Argentina|Armenia|Australia|"
        "Austria|Azerbaigian|Bahamas|Bahrein|Bangladesh|Barbados|Belgio|Belize|Benin|Bhutan|Bielorussia|Birmania|"
        "Bolivia|Bosnia ed Erzegovina|Botswana|Brasile|Brunei|Bulgaria|Burkina Faso|Burundi|Cambogia|Camerun|Canada|"
        "Capo Verde|Ciad|Cile|Cina|Cipro|Città del Vaticano|Colombia|Comore|Corea del Nord|Corea del Sud|"
        "Costa d'Avorio|Costa Rica|Croazia|Cuba|Danimarca|Dominica|Ecuador|Egitto|El Salvador|Emirati Arabi Uniti|"
        "Eritrea|Estonia|Eswatini|Etiopia|Figi|Filippine|Finlandia|Francia|Gabon|Gambia|Georgia|Germania|Ghana|"
        "Giamaica|Giappone|Gibuti|Giordania|Grecia|Grenada|Guatemala|Guinea|Guinea-Bissau|Guinea Equatoriale|Guyana|"
        "Haiti|Honduras|India|Indonesia|Iran|Iraq|Irlanda|Islanda|Isole Marshall|Isole Salomone|Israele|Italia|"
        "Kazakistan|Kenya|Kirghizistan|Kiribati|Kosovo|Kuwait|Laos|Lesotho|Lettonia|Libano|Liberia|Libia|"
        "Liechtenstein|Lituania|Lussemburgo|Macedonia del Nord|Madagascar|Malawi|Malaysia|Maldive|Mali|Malta|"
        "Marocco|Mauritania|Mauritius|Messico|Micronesia|Moldavia|Monaco|Mongolia|Montenegro|Mozambico|Namibia|Nauru|"
        "Nepal|Nicaragua|Niger|Nigeria|Norvegia|Nuova Zelanda|Oman|Paesi Bassi|Pakistan|Palau|Palestina|Panama|"
        "Papua Nuova Guinea|Paraguay|Perù|Polonia|Portogallo|Qatar|Regno Unito|Repubblica Ceca|"
        "Repubblica Centrafricana|Repubblica del Congo|Repubblica Democratica del Congo|Repubblica Dominicana|"
        "Romania|Ruanda|Russia|Saint Kitts e Nevis|Saint Lucia|Saint Vincent e Grenadine|Samoa|San Marino|"
        "São Tomé e Príncipe|Senegal|Serbia|Seychelles|Sierra Leone|Singapore|Siria|Slovacchia|Slovenia|Somalia|"
        "Spagna|Sri Lanka|Stati Uniti|Sudafrica|Sudan|Sudan del Sud|Suriname|Svezia|Svizzera|Tagikistan|Taiwan|"
        "Tanzania|Thailandia|Timor Est|Togo|Tonga|Trinidad e Tobago|Tunisia|Turchia|Turkmenistan|Tuvalu|Ucraina|"
        "Uganda|Ungheria|Uruguay|Uzbekistan|Vanuatu|Venezuela|Vietnam|Yemen|Zambia|Zimbabwe")
                                         .split(QLatin1Char('|'));
    return names;
}

QString PickCountry(const QString& current)
{
    // With a hook set, its answer is returned as it is and no dialog is built.
    if (hook())
        return hook()(current);

    // Parented to the active window when there is one; the layout, search line, list and buttons
    // below are children of the dialog and go with it when the function returns.
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Nazioni"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* search = new QLineEdit(&dialog);
    search->setPlaceholderText(QStringLiteral("Cerca..."));
    auto* list = new QListWidget(&dialog);
    list->addItems(countryNames());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    // Enter anywhere in the dialog chooses the highlighted country
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(search);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // Qt::MatchFixedString without MatchCaseSensitive matches the whole name ignoring case, so
    // "italia" preselects "Italia"; no match leaves nothing selected.
    if (const auto found = list->findItems(current, Qt::MatchFixedString); !found.isEmpty())
        list->setCurrentItem(found.first());
    QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString& t) {
        QListWidgetItem* first = nullptr;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            // An empty search text is contained in every name, so clearing the search line shows
            // all rows again.
            item->setHidden(!item->text().contains(t, Qt::CaseInsensitive));
            if (!first && !item->isHidden())
                first = item;
        }
        // the first row left is highlighted, so that Enter chooses it
        if (first)
            list->setCurrentItem(first);
    });
    platform::steerFrom(search, list);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(320, 420);
    // When the filter hid every row, the current item can be a hidden one from before; it is not
    // taken, so Ok then gives the same empty string as Annulla.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem() || list->currentItem()->isHidden())
        return QString();
    return list->currentItem()->text();
}

} // namespace platform
