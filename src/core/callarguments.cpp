/*
 * Splits argument text in one pass, tracking bracket depth and whether a double quote is open, so
 * commas and `end` count only outside both; quotes stay in the pieces.
 */
#include "core/callarguments.h"

WrittenArguments splitArguments(QStringView text, QChar end)
{
    WrittenArguments written;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && depth > 0) {
            --depth;
        } else if (depth == 0 && c == end) {
            written.ended = true;
            break;
        } else if (depth == 0 && c == u',') {
            written.arguments << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // Blank text gives no arguments, but a trailing comma gives a last empty one: "a," gives "a"
    // and "".
    if (!current.trimmed().isEmpty() || !written.arguments.isEmpty())
        written.arguments << current.trimmed();
    return written;
}

QString labelPattern()
{
    return QStringLiteral(R"([A-Za-z_.@][\w.@]*)");
}
