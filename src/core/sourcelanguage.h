#pragma once

#include <QString>

// The languages the editor highlights.
enum class SourceLanguage { None, C, HuC6280Assembly };

// The language of a file by its extension: .c and .h are C; .s, .asm and .inc are HuC6280
// assembly (any letter case). Anything else, and a name without extension, is None.
SourceLanguage languageOfFile(const QString &fileName);
