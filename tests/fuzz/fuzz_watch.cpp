// Any bytes as a C file's declarations and as a watch expression: the readers end, every type
// they lay out has a size within bounds, and a place they resolve lies inside the work RAM.
#include "core/cdatatypes.h"
#include "core/watchresolver.h"

#include <cstdint>
#include <cstdlib>

namespace {
void checkType(const CTypePointer &type, int depth)
{
    if (!type || depth > 64)
        return;
    if (type->size < 0 || type->size > CDataTypes::maxSize)
        std::abort();
    for (const CMember &member : type->members) {
        if (member.offset < 0 || member.offset > CDataTypes::maxSize)
            std::abort();
        checkType(member.type, depth + 1);
    }
    checkType(type->target, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    CDataTypes types;
    types.read(bytes);
    // The first line is also an expression, over the types just read.
    const QByteArray firstLine = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    const WatchExpression expression = parseWatchExpression(QString::fromUtf8(firstLine));
    if (expression.isValid() == !expression.error.isEmpty())
        std::abort();
    if (expression.kind == WatchExpression::Kind::Name) {
        checkType(types.typeOf(expression.name), 0);
        WatchContext context;
        context.types = &types;
        const WatchPlace place = resolveWatch(expression, context);
        if (place.isValid())
            std::abort(); // no symbol file: no name has a place
    } else if (expression.kind == WatchExpression::Kind::Address) {
        const WatchPlace place = resolveWatch(expression, {});
        if (place.isValid() && (place.offset < 0 || place.size < 1 || place.offset + place.size > 0x2000))
            std::abort();
    }
    return 0;
}
