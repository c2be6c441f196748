/*
 * Maps a file name to the language the editor highlights and to the tool that compiles it alone,
 * both by extension through one shared helper. The two tables differ in that .h and .inc have a
 * language but no compiler.
 */
#include "core/sourcelanguage.h"

#include "core/filenames.h"

#include <algorithm>
#include <initializer_list>

namespace {
// True when HasExtension accepts any one of the listed extensions; an empty list gives false.
bool hasAnyExtension(const QString &fileName, std::initializer_list<const char *> extensions)
{
    return std::any_of(extensions.begin(), extensions.end(), [&fileName](const char *extension) {
        return HasExtension(fileName, QLatin1String(extension));
    });
}
} // namespace

SourceLanguage languageOfFile(const QString &fileName)
{
    if (hasAnyExtension(fileName, {"c", "h"}))
        return SourceLanguage::C;
    if (hasAnyExtension(fileName, {"s", "asm", "inc"}))
        return SourceLanguage::HuC6280Assembly;
    return SourceLanguage::None;
}

CompilerKind compilerOfFile(const QString &fileName)
{
    if (hasAnyExtension(fileName, {"c"}))
        return CompilerKind::C;
    if (hasAnyExtension(fileName, {"s", "asm"}))
        return CompilerKind::Assembler;
    return CompilerKind::None;
}
