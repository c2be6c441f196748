/*
 * Shows call frames as one text row each, and keeps the frames alongside so a row's index finds
 * its SourcePlace when the row is clicked or activated. showNote replaces the rows with a single
 * message and drops the frames, so the note row opens nothing. lines returns the texts as
 * displayed.
 */
#include "debug/callstackdock.h"

#include "core/hexnumbers.h"
#include "editing/textfont.h"

#include <QFileInfo>
#include <QListWidget>

CallStackDock::CallStackDock(QWidget *parent) : QDockWidget(QStringLiteral("Call stack"), parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("CallStackDock"));
    m_list->setObjectName(QStringLiteral("CallStackList"));
    m_list->setAccessibleName(QStringLiteral("Call stack"));
    m_list->setFont(editorFont());
    setWidget(m_list);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    // A click opens the line, as the Output pane's links do; Enter for the keyboard.
    const auto open = [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        // Rows match frames because showFrames adds one item per frame in order. The bounds check
        // covers a note row, which has no frame.
        if (row >= 0 && row < m_frames.size() && m_frames[row].place.isValid())
            emit placeWanted(m_frames[row].place);
    };
    connect(m_list, &QListWidget::itemClicked, this, open);
    connect(m_list, &QListWidget::itemActivated, this, open);
}

void CallStackDock::showFrames(const QList<CallFrame> &frames)
{
    m_frames = frames;
    m_list->clear();
    for (const CallFrame &frame : frames) {
        // A frame with a valid place and a positive line shows its base name and line, such as
        // "main.c:42". Other frames show the address and bank in hex, 4 and 2 digits wide.
        const QString where = frame.place.isValid() && frame.place.line > 0
            ? QStringLiteral("%1:%2").arg(QFileInfo(frame.place.fileName).fileName()).arg(frame.place.line)
            : QStringLiteral("%1 of bank %2").arg(dollarHex(frame.address, 4), dollarHex(quint32(frame.bank), 2));
        auto *item = new QListWidgetItem(QStringLiteral("%1  —  %2").arg(frame.function, where), m_list);
        // The tooltip gives the full path that the row's short name leaves out.
        if (frame.place.isValid())
            item->setToolTip(frame.place.fileName);
    }
}

void CallStackDock::showNote(const QString &text)
{
    m_frames.clear();
    m_list->clear();
    m_list->addItem(text);
}

QStringList CallStackDock::lines() const
{
    QStringList all;
    for (int i = 0; i < m_list->count(); ++i)
        all << m_list->item(i)->text();
    return all;
}
