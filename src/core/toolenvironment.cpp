#include "core/toolenvironment.h"

namespace {
// The categories that LC_ALL sets besides the messages.
const char *const otherCategories[] = {"LC_CTYPE",   "LC_NUMERIC", "LC_TIME",      "LC_COLLATE",
                                       "LC_MONETARY", "LC_PAPER",  "LC_NAME",      "LC_ADDRESS",
                                       "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};
} // namespace

QProcessEnvironment withEnglishMessages(QProcessEnvironment environment)
{
    // LC_ALL would override LC_MESSAGES: it is spread over the other categories instead.
    const QString all = environment.value(QStringLiteral("LC_ALL"));
    if (!all.isEmpty()) {
        for (const char *category : otherCategories)
            environment.insert(QLatin1String(category), all);
    }
    environment.remove(QStringLiteral("LC_ALL"));
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    // The list of languages that gettext would otherwise try first.
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}
