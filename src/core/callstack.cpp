#include "core/callstack.h"

#include "core/exception.h"
#include "core/filestore.h"
#include "core/hexnumbers.h"
#include "core/symbolscanner.h"

#include <QHash>
#include <QJsonArray>

#include <optional>

namespace {
// The functions and labels that a source file defines, read once per call stack.
class DefinitionsByFile
{
public:
    // The name of the function or label defined last at or before the line; empty when none.
    QString enclosing(const SourcePlace &place)
    {
        auto it = m_files.find(place.fileName);
        if (it == m_files.end())
            it = m_files.insert(place.fileName, read(place.fileName));
        QByteArray name;
        for (const Symbol &symbol : std::as_const(*it)) {
            if (symbol.line > place.line)
                break;
            name = symbol.name;
        }
        return QString::fromLatin1(name);
    }

private:
    static QVector<Symbol> read(const QString &fileName)
    {
        QByteArray text;
        try {
            text = readWholeFile(fileName, SymbolFile::maxLabelSourceBytes);
        } catch (const Exception &) {
            return {};
        }
        QVector<Symbol> definitions = scanSymbols(text, languageOfFile(fileName)).symbols;
        definitions.removeIf([](const Symbol &symbol) {
            return symbol.kind != SymbolKind::Function && symbol.kind != SymbolKind::Label
                && symbol.kind != SymbolKind::Procedure;
        });
        return definitions;
    }

    QHash<QString, QVector<Symbol>> m_files;
};

// hucc names the label of C function `main` `_main`; its local labels carry a '.' and a number.
QString labelName(const SymbolFile &symbols, int bank, quint16 address)
{
    const SymbolFileSymbol *symbol = symbols.symbolAt(bank, address);
    if (!symbol)
        return QString();
    QByteArray name = symbol->name;
    const int dot = name.indexOf('.', 1);
    if (dot > 0)
        name.truncate(dot);
    if (name.startsWith('_') && symbols.sourceFile(symbol->fileIndex).endsWith(QLatin1String(".c")))
        name.remove(0, 1);
    return QString::fromLatin1(name);
}

CallFrame frameAt(const SymbolFile &symbols, const CpuRegisters &registers, quint16 address,
                  DefinitionsByFile &definitions)
{
    CallFrame frame;
    frame.bank = registers.mpr[(address >> 13) & 7];
    frame.address = address;
    frame.place = symbols.sourceForAddress(frame.bank, address);
    // The source knows the function around a line; the nearest label of the symbol file may be
    // another file's, as hucc puts a C function's code after the library's without a label.
    if (frame.place.isValid() && frame.place.line > 0)
        frame.function = definitions.enclosing(frame.place);
    if (frame.function.isEmpty())
        frame.function = labelName(symbols, frame.bank, address);
    if (frame.function.isEmpty())
        frame.function = dollarHex(address, 4);
    return frame;
}

std::optional<quint16> logicalAddress(const QJsonValue &value)
{
    QString text = value.toString();
    if (text.startsWith(QLatin1Char('$')))
        text.remove(0, 1);
    bool ok = false;
    const uint address = text.toUInt(&ok, 16);
    if (!ok || address > 0xFFFF)
        return std::nullopt;
    return quint16(address);
}
} // namespace

QList<CallFrame> callFramesFromJson(const QJsonObject &answer, const CpuRegisters &registers,
                                    const SymbolFile &symbols)
{
    DefinitionsByFile definitions;
    QList<CallFrame> frames{frameAt(symbols, registers, quint16(registers.pc), definitions)};
    const QJsonArray stack = answer.value(QLatin1String("stack")).toArray();
    for (const QJsonValue &entry : stack) {
        if (frames.size() >= maxCallFrames)
            break;
        const std::optional<quint16> call = logicalAddress(entry.toObject().value(QLatin1String("source")));
        if (call)
            frames.append(frameAt(symbols, registers, *call, definitions));
    }
    return frames;
}
