/*
 * Lists the CPU's registers in a single list widget, one text line each. showRegisters and
 * showNote both clear the list first, so it holds either the register lines or one note, and
 * lines() returns the shown texts in order.
 */
#include "debug/registersdock.h"

#include "editing/textfont.h"

#include <QListWidget>

RegistersDock::RegistersDock(QWidget *parent)
    : QDockWidget(QStringLiteral("Registers"), parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("RegistersDock"));
    m_list->setObjectName(QStringLiteral("RegistersList"));
    m_list->setAccessibleName(QStringLiteral("Registers"));
    m_list->setFont(editorFont());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    setWidget(m_list);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

void RegistersDock::showRegisters(const CpuRegisters &registers)
{
    m_list->clear();
    m_list->addItems(registerLines(registers));
}

void RegistersDock::showNote(const QString &text)
{
    m_list->clear();
    m_list->addItem(text);
}

QStringList RegistersDock::lines() const
{
    QStringList all;
    for (int row = 0; row < m_list->count(); ++row)
        all << m_list->item(row)->text();
    return all;
}
