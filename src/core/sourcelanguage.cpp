#include "core/sourcelanguage.h"

#include "core/filenames.h"

SourceLanguage languageOfFile(const QString &fileName)
{
    const auto hasAny = [&fileName](std::initializer_list<const char *> extensions) {
        return std::any_of(extensions.begin(), extensions.end(), [&fileName](const char *extension) {
            return HasExtension(fileName, QLatin1String(extension));
        });
    };
    if (hasAny({"c", "h"}))
        return SourceLanguage::C;
    if (hasAny({"s", "asm", "inc"}))
        return SourceLanguage::HuC6280Assembly;
    return SourceLanguage::None;
}
