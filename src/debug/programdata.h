#pragma once

#include "core/programdeclarations.h"
#include "core/watchresolver.h"

#include <QObject>

#include <memory>

class DebugSession;

// The game's data by name at this stop: where a watch expression's bytes lie in the loaded
// program, and what they hold as last read. The watch, the hover and the data breakpoints all
// resolve through this one place.
class ProgramData : public QObject
{
    Q_OBJECT

public:
    explicit ProgramData(DebugSession *session, QObject *parent = nullptr);

    DebugSession *session() const { return m_session; }
    WatchPlace place(const QString &expression) const;
    // The place's bytes as read at the last pause or refresh, and the time before; empty before
    // any read.
    QByteArray bytes(const WatchPlace &place) const;
    QByteArray previousBytes(const WatchPlace &place) const;
    // The local variables of the C function at the PC, as hucc's assembler output names them.
    struct Local
    {
        QString name;
        WatchPlace place;
    };
    struct Locals
    {
        QString function;     // "main"; empty when the PC is in no C function known
        QList<Local> variables;
        QString note;         // why there are none to show, for the row
    };
    Locals locals() const;

    // Writes bytes at a place of the work RAM; it is read again after them.
    void write(const WatchPlace &place, const QByteArray &bytes);

signals:
    // The work RAM was read again, or another program was loaded: values may have changed.
    void changed();

private:
    DebugSession *m_session;
    std::shared_ptr<const ProgramDeclarations> m_declarations;
};
