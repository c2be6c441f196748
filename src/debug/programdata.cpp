#include "debug/programdata.h"

#include "emulator/debugsession.h"

#include <QFileInfo>

ProgramData::ProgramData(DebugSession *session, QObject *parent)
    : QObject(parent), m_session(session), m_declarations(std::make_shared<const ProgramDeclarations>())
{
    // Starting: a start or a reload with a new symbol file, whose program's files are read now.
    connect(session, &DebugSession::stateChanged, this, [this](DebugSession::State state) {
        if (state == DebugSession::State::Starting)
            m_declarations = std::make_shared<const ProgramDeclarations>(readProgramDeclarations(m_session->symbols()));
        if (state == DebugSession::State::Starting || state == DebugSession::State::Idle)
            emit changed();
    });
    connect(session, &DebugSession::workRamRead, this, &ProgramData::changed);
}

WatchPlace ProgramData::place(const QString &expression) const
{
    if (!m_session->isActive()) {
        WatchPlace none;
        none.error = QStringLiteral("not debugging");
        return none;
    }
    WatchContext context;
    context.symbols = &m_session->symbols();
    context.types = &m_declarations->types;
    context.reserved = m_declarations->reserved;
    context.symbolFileName = QFileInfo(DebugSession::symbolFileOf(m_session->imageFileName())).fileName();
    const QByteArray ram = m_session->workRam();
    context.readPointer = [ram](int offset) -> std::optional<quint16> {
        if (offset < 0 || offset + 2 > ram.size())
            return std::nullopt;
        return quint16(quint8(ram.at(offset)) | quint8(ram.at(offset + 1)) << 8);
    };
    return resolveWatch(parseWatchExpression(expression), context);
}

QByteArray ProgramData::bytes(const WatchPlace &place) const
{
    return place.isValid() ? m_session->workRam().mid(place.offset, place.size) : QByteArray();
}

QByteArray ProgramData::previousBytes(const WatchPlace &place) const
{
    return place.isValid() ? m_session->previousWorkRam().mid(place.offset, place.size) : QByteArray();
}

void ProgramData::write(const WatchPlace &place, const QByteArray &bytes)
{
    if (!place.isValid())
        return;
    for (const DebugSession::MemoryArea &area : m_session->memoryAreas()) {
        if (area.name == QLatin1String("WRAM"))
            m_session->writeMemory(area.id, place.offset, bytes.left(place.size));
    }
}
