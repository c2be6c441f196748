#pragma once

#include <QString>
#include <optional>

enum class Severity { Error, Warning };

// An error or warning that a tool reported. line counts from 1; column counts from 1 and is 0
// when the tool gave none.
struct Diagnostic
{
    QString file;
    int line = 0;
    int column = 0;
    Severity severity = Severity::Error;
    QString message;
    // How many output lines report it, ending with the line that completed it: the C compiler's
    // ";error:" block and the assembler's listing line with its "Error:" line are one message.
    int outputLines = 1;
};

// Recognises the error lines in a tool's output: cc65, ca65 and ld65, gcc and clang, the PC
// Engine C compiler and assembler, and make's own (a failed recipe, a fault of the Makefile). Use
// one parser per tool run and feed it the output lines in order. Some formats spread one error
// over several lines; the parser keeps what it has read of it and returns the diagnostic at the
// line that completes it, so each diagnostic belongs to exactly one line. Notes (gcc's "note:",
// ca65's "Note:") are not diagnostics: they only explain the error before them and would add
// needless stops to error navigation.
class ErrorLineParser
{
public:
    std::optional<Diagnostic> parseLine(QStringView line);
    // The same for a line of UTF-8 bytes. It is decoded only when it may matter: most lines of a
    // flood of output are ASCII that no format could match, and are passed over as bytes.
    std::optional<Diagnostic> parseLine(QByteArrayView utf8Line);

private:
    bool isInsideMessage() const;
    std::optional<Diagnostic> continueMultiLine(QStringView line, bool &consumed);
    std::optional<Diagnostic> startOrParseSingle(QStringView line);

    QString m_unresolvedExternal;              // ld65: message for the indented "file(line)" lines
    std::optional<Diagnostic> m_compilerBlock; // C compiler: ";error: file(line)" read, message awaited
    QString m_assemblerFile;                   // assembler: file of the latest "#[n] "file"" header
    int m_assemblerLine = 0;                   // assembler: line of the listing line just read
    bool m_listingLineReported = false;        // assembler: an error already took the listing line
};
