#include "base/documents/FFatture.h"

#include "platform/runtime/Steps.h"

namespace VaroltoBase {

void FFatture::connectLineCommands()
{
    ListView2->onItemClick = [this](QTreeWidgetItem*) { onLineSelected(); };
}

QTreeWidgetItem* FFatture::appendLine(const QStringList& columns)
{
    QTreeWidgetItem* item = ListView2->addListItem(columns.value(0));
    for (int j = 1; j < 8; ++j)
        platform::ListView::setSubItems(item, j, columns.value(j));
    return item;
}

void FFatture::onLineSelected()
{
    LineLoadGuard = true;
    QTreeWidgetItem* line = ListView2->SelectedItem();
    // Without a selected line both boxes are emptied.
    setText("TxtQT", line ? line->text(3) : QString());
    setText("TxtSC", line ? line->text(5) : QString());
    LineLoadGuard = false;
}

bool FFatture::writeLines(const QString& lineKey)
{
    const QString tail = QStringLiteral("','") + da_.ToSql(lineKey) + QStringLiteral("','") + da_.ToSql(kind())
                         + QStringLiteral("');");
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* line = ListView2->topLevelItem(i);
        QStringList values;
        for (int c = 0; c < 8; ++c)
            values << da_.ToSql(line->text(c));
        if (!da_.Execute(QStringLiteral("INSERT into dettaglifatture (Codice,Descrizione,UM,quantita,prezzo,sconto,"
                                        "importo,iva,ndoc,[tipo documento])VALUES ('")
                             + values.join(QStringLiteral("','")) + tail,
                         false))
            return false;
    }
    return true;
}

} // namespace VaroltoBase
