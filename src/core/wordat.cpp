#include "core/wordat.h"

namespace {
bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isLocalPrefix(char c)
{
    return c == '.' || c == '@';
}
} // namespace

WordSpan wordAt(const QByteArray &line, int index, SourceLanguage language)
{
    const int size = int(line.size());
    if (index < 0 || index > size)
        return {};
    const bool assembler = language == SourceLanguage::HuC6280Assembly;
    int start = index;
    int end = index;
    // The caret on a local label's prefix: the name follows it.
    if (assembler && end < size && isLocalPrefix(line[end]) && (start == 0 || !isNameByte(line[start - 1])))
        ++end;
    while (end < size && isNameByte(line[end]))
        ++end;
    while (start > 0 && isNameByte(line[start - 1]))
        --start;
    if (assembler && start > 0 && isLocalPrefix(line[start - 1])
        && (start == 1 || !isNameByte(line[start - 2])))
        --start;
    const int nameStart = assembler && start < end && isLocalPrefix(line[start]) ? start + 1 : start;
    // A prefix alone is no name, and neither is a number.
    if (nameStart == end || (line[nameStart] >= '0' && line[nameStart] <= '9'))
        return {};
    return {start, end};
}
