/*
 * Resolves watch expressions to places in the debugged program's work RAM, and reads, compares and
 * writes the bytes there through the DebugSession. Each time the session enters Starting, the
 * program's declarations are read again from the program files of its symbol file and replace the
 * shared constant set. Every state change and every work RAM read re-emits changed, so views
 * refresh. locals() takes the C function at the PC from the first call frame, then places each of
 * hucc's stack locals relative to the zero-page stack base plus the byte at __sp.
 */
#include "debug/programdata.h"

#include "emulator/debugsession.h"

#include <QFileInfo>
#include <QJsonObject>

// m_declarations starts as an empty set, so place() and locals() have declarations to read before
// the first Starting.
ProgramData::ProgramData(DebugSession *session, QObject *parent)
    : QObject(parent), m_session(session), m_declarations(std::make_shared<const ProgramDeclarations>())
{
    // Starting: a start or a reload with a new symbol file, whose program's files are read now.
    connect(session, &DebugSession::stateChanged, this, [this](DebugSession::State state) {
        if (state == DebugSession::State::Starting)
            m_declarations = std::make_shared<const ProgramDeclarations>(readProgramDeclarations(m_session->symbols()));
        // Another program, values that may be stale, the locals of a stop.
        emit changed();
    });
    connect(session, &DebugSession::workRamRead, this, &ProgramData::changed);
}

WatchPlace ProgramData::place(const QString &expression) const
{
    // An inactive session has no RAM or symbols to resolve against; the watch dock shows this
    // error text in the value column.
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
    // The lambda captures this copy of the RAM, so every pointer the resolver follows is read from
    // the same snapshot.
    const QByteArray ram = m_session->workRam();
    context.readPointer = [ram](int offset) -> std::optional<quint16> {
        // A pointer needs two bytes, so an offset of size-1 is rejected because its high byte
        // would lie past the end.
        if (offset < 0 || offset + 2 > ram.size())
            return std::nullopt;
        // Little-endian: bytes $34 then $12 give $1234.
        return quint16(quint8(ram.at(offset)) | quint8(ram.at(offset + 1)) << 8);
    };
    return resolveWatch(parseWatchExpression(expression), context);
}

QByteArray ProgramData::bytes(const WatchPlace &place) const
{
    // An invalid place gives an empty array; mid also clips a place running past the RAM's end,
    // and gives empty when no RAM has been read.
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
    // The place's offset is in work RAM terms, so the bytes go to each area named WRAM, and to
    // none if no area has that name; any bytes beyond the place's size are dropped.
    for (const DebugSession::MemoryArea &area : m_session->memoryAreas()) {
        if (area.name == QLatin1String("WRAM"))
            m_session->writeMemory(area.id, place.offset, bytes.left(place.size));
    }
}

ProgramData::Locals ProgramData::locals() const
{
    Locals locals;
    // Returning an empty function and note makes the watch dock remove its Locals row.
    if (m_session->state() != DebugSession::State::Paused)
        return locals;
    if (!m_declarations->assemblerOutputRead) {
        locals.note = QStringLiteral("Keep hucc's assembler output (game.s) beside the image to see the locals");
        return locals;
    }
    // The function around the PC's line, as the call stack names it.
    const QList<CallFrame> frames = callFramesFromJson(QJsonObject(), m_session->registers(), m_session->symbols());
    // Only a pause in a .c source gives locals; a stop in assembly gives an empty result.
    if (frames.isEmpty() || !m_session->pausePlace().isValid()
        || !m_session->pausePlace().fileName.endsWith(QLatin1String(".c")))
        return locals;
    locals.function = frames.first().function;
    // The assembler output keys functions by their label, with a leading underscore: "main" is
    // looked up as "_main".
    const QList<HuccLocal> found = m_declarations->locals.value('_' + locals.function.toLatin1());
    if (found.isEmpty()) {
        locals.note = QStringLiteral("%1 has no locals").arg(locals.function);
        return locals;
    }
    // hucc's stack is in the zero page at __stack, its pointer in __sp.
    const SymbolFile &symbols = m_session->symbols();
    const auto zeroPageOffset = [&symbols](const QByteArray &label) -> int {
        for (const SymbolFileSymbol &symbol : symbols.symbols()) {
            // Only a symbol in bank $F8 at $2000–$20FF counts; its work RAM offset is the address
            // less $2000, so $2080 gives $80.
            if (symbol.name == label && symbol.bank == 0xF8 && symbol.address >= 0x2000 && symbol.address < 0x2100)
                return symbol.address - 0x2000;
        }
        return -1;
    };
    const int stack = zeroPageOffset("__stack");
    const int pointer = zeroPageOffset("__sp");
    const QByteArray ram = m_session->workRam();
    // pointer >= ram.size() also covers work RAM that has not been read yet, where the size is 0.
    if (stack < 0 || pointer < 0 || pointer >= ram.size()) {
        locals.note = QStringLiteral("The symbol file names no __stack and __sp of hucc");
        return locals;
    }
    // The byte at __sp is added to __stack's offset: __stack at $80 with $10 at __sp gives a base
    // of $90.
    const int base = stack + quint8(ram.at(pointer));
    for (const HuccLocal &local : found) {
        // Each local reads its declaration into its own copy of the types, so it reaches neither
        // the next local nor the shared declarations.
        CDataTypes declared = m_declarations->types;
        declared.read(local.declaration);
        CTypePointer type = local.declaration.isEmpty() ? nullptr : declared.typeOf(local.name);
        // A missing declaration or an unsized type falls back to a fresh one-byte CType, so the
        // local still shows a byte.
        if (!type || type->size <= 0) {
            auto bytes = std::make_shared<CType>();
            bytes->size = 1;
            type = bytes;
        }
        WatchPlace place;
        place.offset = base + local.stackOffset;
        place.size = std::min(type->size, maxWatchBytes);
        place.type = type;
        // The zero page holds $100 bytes: a base of $F8 with stackOffset 6 and size 4 ends at $102
        // and is marked with this error.
        if (place.offset + place.size > 0x100)
            place.error = QStringLiteral("past the end of hucc's stack");
        locals.variables.append({QString::fromLatin1(local.name), place});
    }
    return locals;
}
