/*
 * Recovers each function's local variables from assembler output. huccLocals follows one function
 * at a time, between .proc and .endp. A comment that names a variable after an instruction counts
 * one use of that stack offset under that name, and .dbg lines keep the C source seen so far. At
 * .endp, finish picks each name's most-used offset and looks for a source line that declares it.
 * Names keep the order of their first use, and both the functions kept and the names per function
 * are capped by hucclocals limits.
 */
#include "core/hucclocals.h"

#include <QMap>

#include <algorithm>

namespace {
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the C text declares the name: it ends with ';' and holds the name as a whole word
// after a type, and is no statement that uses it ("i = 0;").
bool declares(const QByteArray &text, const QByteArray &name)
{
    const QByteArray line = text.trimmed();
    // Any '=' or '(' rules a line out, which keeps assignments and calls from being taken.
    if (!line.endsWith(';') || line.contains('=') || line.contains('('))
        return false;
    for (qsizetype at = line.indexOf(name); at >= 0; at = line.indexOf(name, at + 1)) {
        const bool startsWord = at == 0 || !isNameChar(line.at(at - 1));
        const qsizetype end = at + name.size();
        const bool endsWord = end >= line.size() || !isNameChar(line.at(end));
        // at > 0 demands text before the name, such as a type: "char i;" declares i, but "i;"
        // alone does not.
        if (startsWord && endsWord && at > 0)
            return true;
    }
    return false;
}

struct FunctionState
{
    QByteArray label;
    QList<QByteArray> order;
    QHash<QByteArray, QMap<int, int>> offsetUses; // name -> offset -> uses
    QList<QByteArray> sourceLines;                // the .dbg line texts seen so far
};

QList<HuccLocal> finish(const FunctionState &function)
{
    QList<HuccLocal> locals;
    for (const QByteArray &name : function.order) {
        const QMap<int, int> &uses = function.offsetUses[name];
        // uses is never empty, because a name enters order only together with its first counted
        // use. Ties keep the lowest offset, since only a strictly larger count replaces it: {2:3,
        // 4:3} gives 2.
        int best = uses.firstKey();
        for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
            if (it.value() > uses.value(best))
                best = it.key();
        }
        HuccLocal local{name, best, {}};
        // The first declaring line seen in the function wins; if none declares the name, its
        // declaration stays empty.
        for (const QByteArray &line : function.sourceLines) {
            if (declares(line, name)) {
                local.declaration = line.trimmed();
                break;
            }
        }
        locals.append(local);
    }
    return locals;
}
} // namespace

QHash<QByteArray, QList<HuccLocal>> huccLocals(const QByteArray &assemblerOutput)
{
    QHash<QByteArray, QList<HuccLocal>> functions;
    FunctionState function;
    bool inFunction = false;
    for (const QByteArray &raw : assemblerOutput.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith(".proc")) {
            // A new .proc drops a function that is still open without an .endp.
            function = {};
            function.label = line.mid(5).trimmed();
            inFunction = !function.label.isEmpty();
            continue;
        }
        if (!inFunction)
            continue;
        if (line.startsWith(".endp")) {
            // A function with no named use is skipped, and once maxFunctions are stored every
            // later one is dropped. Under the cap, a label seen again replaces its earlier entry.
            if (!function.order.isEmpty() && functions.size() < hucclocals::maxFunctions)
                functions.insert(function.label, finish(function));
            inFunction = false;
            continue;
        }
        if (line.startsWith(".dbg")) {
            // .dbg line, "watch.c", 24; unsigned char i;
            const qsizetype text = line.indexOf(';');
            // Only the C text after the first ';' is kept: " unsigned char i;" from the example.
            // At most 4096 lines are kept per function.
            if (text > 0 && function.sourceLines.size() < 4096)
                function.sourceLines << line.mid(text + 1);
            continue;
        }
        const qsizetype comment = line.indexOf("/*");
        const qsizetype commentEnd = line.indexOf("*/", comment + 2);
        if (comment < 0 || commentEnd < 0)
            continue;
        const QByteArray name = line.mid(comment + 2, commentEnd - comment - 2).trimmed();
        if (name.isEmpty() || !std::all_of(name.cbegin(), name.cend(), isNameChar))
            continue;
        // The stack offset is the last operand before the comment: "__st.usiq 0, 0".
        // A label's address with an offset ("__main_end - 4") is no place on the stack.
        const QList<QByteArray> operands = line.left(comment).simplified().split(',');
        const QList<QByteArray> words = operands.first().split(' ');
        const QByteArray operand = operands.size() > 1 ? operands.last().trimmed()
                                   : words.size() == 2 ? words.last()
                                                       : QByteArray();
        bool ok = false;
        const int offset = operand.toInt(&ok);
        // Only offsets from 0 to 255 count.
        if (!ok || offset < 0 || offset > 0xFF)
            continue;
        if (!function.offsetUses.contains(name)) {
            // Past maxLocals, new names are ignored, but names already listed keep counting uses.
            if (function.order.size() >= hucclocals::maxLocals)
                continue;
            function.order << name;
        }
        ++function.offsetUses[name][offset];
    }
    return functions;
}
