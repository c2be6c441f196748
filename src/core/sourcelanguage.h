#pragma once

#include <QString>

// The languages the editor highlights.
enum class SourceLanguage { None, C, HuC6280Assembly };

// The language of a file by its extension: .c and .h are C; .s, .asm and .inc are HuC6280
// assembly (any letter case). Anything else, and a name without extension, is None.
SourceLanguage languageOfFile(const QString &fileName);

// The tool that turns a file into an image by itself, as Smart compile chooses it: .c files go
// to the C compiler, .s and .asm files to the assembler (any letter case). Headers and includes
// are compiled only as part of another file: None, as for any other name.
enum class CompilerKind { None, C, Assembler };
CompilerKind compilerOfFile(const QString &fileName);
