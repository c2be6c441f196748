/*
 * Turns a parsed watch expression into an offset and size in the emulator's work RAM, and the C
 * type to show it with. An address is checked against the zero page or the $2000-$3FFF window. A
 * name is looked up in the symbol file and typed from the C declarations; without a type it is
 * sized from hucc's reserved sizes or the gap to the next symbol. Each element, member or
 * pointed-member step then moves the offset and narrows the type. Any failure returns a WatchPlace
 * with only its error set.
 */
#include "core/watchresolver.h"

#include "core/hexnumbers.h"
#include "core/symbolfile.h"

#include <QList>
#include <algorithm>

namespace {
constexpr int firstRamBank = 0xF8;
constexpr int lastRamBank = 0xFB;
constexpr quint32 ramStart = 0x2000;
constexpr quint32 ramEnd = 0x4000;
// The most globals taken from an assembler output; far more than a HuCard's RAM holds.
constexpr int maxReservedNames = 1 << 16;

WatchPlace failed(const QString &error)
{
    WatchPlace place;
    place.error = error;
    return place;
}

CTypePointer unknownOfSize(int size)
{
    auto type = std::make_shared<CType>();
    type->size = size;
    return type;
}

// The symbol of the label, in a bank of RAM; its end: the next symbol of that bank.
struct FoundSymbol
{
    const SymbolFileSymbol *symbol = nullptr;
    int distanceToNext = 0; // 0: none follows
};

// Takes the first symbol of that name; symbols at the same address are skipped, so _x at $2010
// followed by _y at $2014 gives a distance of 4.
FoundSymbol findSymbol(const SymbolFile &symbols, const QByteArray &label)
{
    const QVector<SymbolFileSymbol> &all = symbols.symbols();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].name != label)
            continue;
        FoundSymbol found{&all[i], 0};
        // Sorted by bank and address: the next of another address in the same bank ends it.
        for (qsizetype next = i + 1; next < all.size() && all[next].bank == all[i].bank; ++next) {
            if (all[next].address > all[i].address) {
                found.distanceToNext = all[next].address - all[i].address;
                break;
            }
        }
        return found;
    }
    return {};
}
} // namespace

QHash<QByteArray, int> reservedSizes(const QByteArray &assemblerOutput)
{
    QHash<QByteArray, int> sizes;
    bool inData = false;
    QByteArray label;
    for (const QByteArray &raw : assemblerOutput.split('\n')) {
        const QByteArray line = raw.left(raw.indexOf(';') < 0 ? raw.size() : raw.indexOf(';')).trimmed();
        if (line.isEmpty())
            continue;
        // Any line starting with '.' counts as a directive: .zp and .bss start reserved data,
        // .code, .data and .rodata end it, others leave the section as it is, and each drops a
        // pending label.
        if (line.startsWith('.')) {
            const QByteArray directive = line.split(' ').first().split('\t').first();
            if (directive == ".zp" || directive == ".bss")
                inData = true;
            else if (directive == ".code" || directive == ".data" || directive == ".rodata")
                inData = false;
            label.clear();
            continue;
        }
        if (!inData)
            continue;
        // A label counts only alone on its line, and only for the very next line: every other line
        // clears it.
        if (line.endsWith(':') && !line.contains(' ') && !line.contains('\t')) {
            label = line.chopped(1);
            continue;
        }
        const QList<QByteArray> words = line.simplified().split(' ');
        // Example: "_score:" then "ds 2" inside .bss records _score as 2; sizes above
        // maxWatchBytes * 16, or names past maxReservedNames, are left out.
        if (!label.isEmpty() && words.size() == 2 && (words[0] == "ds" || words[0] == ".ds")) {
            bool ok = false;
            const int size = words[1].toInt(&ok);
            if (ok && size > 0 && size <= maxWatchBytes * 16 && sizes.size() < maxReservedNames)
                sizes.insert(label, size);
        }
        label.clear();
    }
    return sizes;
}

WatchPlace resolveWatch(const WatchExpression &expression, const WatchContext &context)
{
    if (!expression.isValid())
        return failed(expression.error);
    if (expression.kind == WatchExpression::Kind::Address) {
        // The zero page is the first 256 bytes of bank $F8, so its offset is also the work RAM
        // offset; the size is cut at its end, so $F0 with size 32 shows 16 bytes.
        if (expression.zeroPage)
            return {int(expression.address), std::min(expression.size, 0x100 - int(expression.address)),
                    unknownOfSize(expression.size), {}};
        // The whole range must lie in bank $F8's window: $2098:2 gives offset $98 and size 2,
        // while $3FFF:2 fails.
        if (expression.address < ramStart || expression.address + quint32(expression.size) > ramEnd)
            return failed(QStringLiteral("%1 is not in RAM ($2000-$3FFF)").arg(dollarHex(expression.address, 4)));
        return {int(expression.address - ramStart), expression.size, unknownOfSize(expression.size), {}};
    }

    // hucc names a C variable with a leading '_'; a label of the assembler's is taken as it is.
    if (!context.symbols)
        return failed(QStringLiteral("no symbol file"));
    QByteArray cName = expression.name;
    // The '_' form is tried first, so a C variable wins over an assembler label of the same name.
    // If only the typed name matches and it starts with '_', the type is looked up without that
    // '_', so score and _score both find the C type of score.
    FoundSymbol found = findSymbol(*context.symbols, '_' + expression.name);
    if (!found.symbol) {
        found = findSymbol(*context.symbols, expression.name);
        if (expression.name.startsWith('_'))
            cName = expression.name.mid(1);
    }
    if (!found.symbol)
        return failed(QStringLiteral("%1 is not in %2").arg(QString::fromUtf8(expression.name), context.symbolFileName));
    const SymbolFileSymbol &symbol = *found.symbol;
    if (symbol.bank < firstRamBank || symbol.bank > lastRamBank || symbol.address < ramStart
        || symbol.address >= ramEnd) {
        return failed(QStringLiteral("%1 is in bank %2 at %3, not in RAM: code or constant data")
                          .arg(QString::fromUtf8(expression.name), dollarHex(quint32(symbol.bank), 2),
                               dollarHex(symbol.address, 4)));
    }

    WatchPlace place;
    // The four RAM banks lie one after another: bank $F9 at $2010 gives $2000 + $10 = $2010.
    place.offset = (symbol.bank - firstRamBank) * 0x2000 + int(symbol.address - ramStart);
    CTypePointer type = context.types ? context.types->typeOf(cName) : nullptr;
    // With no known type the bytes are shown raw; with neither a reserved size nor a following
    // symbol, the size clamps to 1.
    if (!type || type->size <= 0) {
        // Its bytes: as many as hucc reserved, else up to the next label.
        int size = context.reserved.value(symbol.name);
        if (size <= 0)
            size = found.distanceToNext;
        type = unknownOfSize(std::clamp(size, 1, maxWatchBytes));
    }
    QString shown = QString::fromUtf8(expression.name);
    for (const WatchStep &step : expression.steps) {
        switch (step.kind) {
        case WatchStep::Kind::Element: {
            if (type->kind != CType::Kind::Array || !type->target || type->target->size <= 0)
                return failed(QStringLiteral("%1 is no array").arg(shown));
            // A count of 0 skips this bound, but the RAM end check still holds. Example: ships[2]
            // with 6-byte elements at $100 moves to $10C.
            if (type->count > 0 && step.index >= type->count)
                return failed(QStringLiteral("%1[%2] is past the end: %1 has %3 elements").arg(shown).arg(step.index).arg(type->count));
            const qint64 offset = qint64(place.offset) + step.index * type->target->size;
            if (offset >= 4 * 0x2000)
                return failed(QStringLiteral("%1[%2] is past the end of RAM").arg(shown).arg(step.index));
            place.offset = int(offset);
            type = type->target;
            shown += QStringLiteral("[%1]").arg(step.index);
            break;
        }
        case WatchStep::Kind::PointedMember: {
            if (type->kind != CType::Kind::Pointer || !type->target || type->target->kind != CType::Kind::Struct)
                return failed(QStringLiteral("%1 is no pointer to a struct").arg(shown));
            const std::optional<quint16> address =
                context.readPointer ? context.readPointer(place.offset) : std::nullopt;
            if (!address)
                return failed(QStringLiteral("%1 is not read yet").arg(shown));
            // The pointer is a logical address, so only $2000-$3FFF is reachable and the offset
            // lands in bank $F8.
            if (*address < ramStart || *address >= ramEnd)
                return failed(QStringLiteral("%1 points to %2, not into RAM").arg(shown, dollarHex(*address, 4)));
            place.offset = int(*address - ramStart);
            type = type->target;
            shown += QStringLiteral("->");
            break;
        }
        case WatchStep::Kind::Member:
            if (type->kind != CType::Kind::Struct)
                return failed(QStringLiteral("%1 is no struct").arg(shown));
            shown += u'.';
            break;
        }
        // Both member kinds go on to the shared member lookup below; an element step has already
        // moved.
        if (step.kind == WatchStep::Kind::Element)
            continue;
        const CMember *member = type->member(step.member);
        if (!member)
            return failed(QStringLiteral("struct %1 has no member %2")
                              .arg(QString::fromUtf8(type->name), QString::fromUtf8(step.member)));
        if (type->size <= 0)
            return failed(QStringLiteral("struct %1 cannot be laid out by bytes (a bit-field)")
                              .arg(QString::fromUtf8(type->name)));
        place.offset += member->offset;
        type = member->type;
        shown += QString::fromUtf8(step.member);
    }
    if (type->size <= 0)
        return failed(QStringLiteral("%1 has a type whose size is not known").arg(shown));
    // Anything larger than maxWatchBytes, such as a big array, shows only its first maxWatchBytes
    // bytes.
    place.size = std::min(type->size, maxWatchBytes);
    place.type = type;
    return place;
}
