/*
 * Builds the help shown for an assembler word, either as rich text (HTML) or as plain text. A word
 * is first looked up as an instruction through findInstruction, and its addressing forms become a
 * table of syntax, opcode, bytes and cycles. A word that is not an instruction is looked up as a
 * directive in a hash built from directiveLines. The two formats share formCells and
 * showsCa65Column, so the rich table and the plain table always have the same columns in the same
 * order.
 */
#include "core/asmhelp.h"

#include "core/hexnumbers.h"
#include "core/instructionset.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {
// One directive as written in the table. name is lower-case and has no leading dot. summary is
// UTF-8 text, because some entries hold non-ASCII characters such as '×'.
struct DirectiveLine
{
    const char *name;
    const char *summary;
};

// Written for both assemblers; where they read a name differently, the line says so.
constexpr DirectiveLine directiveLines[] = {
    {"a16", "Assume a 16-bit accumulator (65816 only)"},
    {"a8", "Assume an 8-bit accumulator (65816 only)"},
    {"addr", "Emit 16-bit addresses"},
    {"align", "Align the location counter to a multiple of a value"},
    {"asciiz", "Emit strings, each followed by a zero byte"},
    {"assert", "Check a condition when assembling or linking, with a message if it fails"},
    {"autoimport", "Import every symbol that is used but not defined"},
    {"bank", "Select the ROM bank of the following code (PC Engine assembler); in ca65, the bank "
             "of an expression"},
    {"bankbyte", "Bits 16 to 23 of an expression"},
    {"bankbytes", "Emit bits 16 to 23 of expressions"},
    {"blank", "True when the argument is empty"},
    {"bss", "Switch to the segment of uninitialised RAM"},
    {"byt", "Emit bytes"},
    {"byte", "Emit bytes"},
    {"case", "Turn the letter case of identifiers significant or not"},
    {"charmap", "Map a character to another code in strings"},
    {"code", "Switch to the code segment"},
    {"concat", "Join strings into one"},
    {"condes", "Export a symbol as constructor, destructor or interruptor"},
    {"const", "True when an expression is constant"},
    {"constructor", "Export a symbol as a constructor, called at start-up"},
    {"data", "Switch to the segment of initialised data"},
    {"db", "Emit bytes"},
    {"dbyt", "Emit 16-bit words, high byte first"},
    {"debuginfo", "Turn debug information in the object file on or off"},
    {"def", "True when a symbol is defined"},
    {"defchr", "Define an 8×8 character from inline pixel data"},
    {"define", "Define a text macro, with optional parameters"},
    {"defined", "True when a symbol is defined"},
    {"defpal", "Define a palette from inline colour values"},
    {"defspr", "Define a 16×16 sprite from inline pixel data"},
    {"delmac", "Delete a macro"},
    {"delmacro", "Delete a macro"},
    {"destructor", "Export a symbol as a destructor, called at exit"},
    {"ds", "Reserve a number of bytes"},
    {"dw", "Emit 16-bit words, low byte first"},
    {"dwh", "Emit the high bytes of 16-bit values"},
    {"dwl", "Emit the low bytes of 16-bit values"},
    {"dword", "Emit 32-bit double words"},
    {"else", "Start the alternative branch of a conditional"},
    {"elseif", "Start a further branch of a conditional, with its own condition"},
    {"end", "End the source: the rest of the file is ignored"},
    {"endenum", "End an .enum"},
    {"endif", "End a conditional"},
    {"endm", "End a macro definition"},
    {"endmac", "End a macro definition"},
    {"endmacro", "End a macro definition"},
    {"endp", "End a procedure"},
    {"endproc", "End a procedure"},
    {"endprocgroup", "End a group of procedures"},
    {"endrep", "End a .repeat block"},
    {"endrepeat", "End a .repeat block"},
    {"endscope", "End a scope"},
    {"endstruct", "End a structure"},
    {"endunion", "End a union"},
    {"enum", "Start an enumeration: a list of numbered constants"},
    {"equ", "Give a symbol a constant value"},
    {"error", "Stop with an error message"},
    {"exitmac", "Leave a macro expansion early"},
    {"exitmacro", "Leave a macro expansion early"},
    {"export", "Make symbols visible to other modules"},
    {"exportzp", "Make zero-page symbols visible to other modules"},
    {"fail", "Stop with an error"},
    {"faraddr", "Emit 24-bit addresses"},
    {"fatal", "Stop at once with a message"},
    {"feature", "Turn on an optional feature of the assembler"},
    {"fileopt", "Put an option (author, comment, compiler) into the object file"},
    {"fopt", "Put an option (author, comment, compiler) into the object file"},
    {"forceimport", "Import a symbol and force the module that defines it into the link"},
    {"func", "Define a function that expressions can call"},
    {"global", "Export a symbol if it is defined here, import it otherwise"},
    {"globalzp", "Export a zero-page symbol if it is defined here, import it otherwise"},
    {"hibyte", "Bits 8 to 15 of an expression"},
    {"hibytes", "Emit bits 8 to 15 of expressions"},
    {"hiword", "Bits 16 to 31 of an expression"},
    {"i16", "Assume 16-bit index registers (65816 only)"},
    {"i8", "Assume 8-bit index registers (65816 only)"},
    {"ident", "Turn a string into an identifier"},
    {"if", "Assemble what follows only when the expression is not zero"},
    {"ifblank", "Assemble what follows only when the rest of the line is empty"},
    {"ifconst", "Assemble what follows only when the expression is constant"},
    {"ifdef", "Assemble what follows only when the symbol is defined"},
    {"ifnblank", "Assemble what follows only when the rest of the line is not empty"},
    {"ifndef", "Assemble what follows only when the symbol is not defined"},
    {"ifnref", "Assemble what follows only when the symbol is not referenced"},
    {"ifp02", "Assemble what follows only when the CPU is the 6502"},
    {"ifpc02", "Assemble what follows only when the CPU is the 65C02"},
    {"ifref", "Assemble what follows only when the symbol is referenced"},
    {"import", "Use symbols that other modules define"},
    {"importzp", "Use zero-page symbols that other modules define"},
    {"incbat", "Include a background attribute table made from a picture"},
    {"incbin", "Include the bytes of a binary file"},
    {"incchr", "Include 8×8 characters made from a picture"},
    {"include", "Include another source file here"},
    {"incmap", "Include a tile map"},
    {"incpal", "Include a palette taken from a picture"},
    {"incspr", "Include 16×16 sprites made from a picture"},
    {"inctile", "Include 16×16 tiles made from a picture"},
    {"interruptor", "Export a symbol as an interrupt handler"},
    {"left", "The first tokens of a token list"},
    {"linecont", "Allow a line to continue on the next after a backslash"},
    {"list", "Turn the listing on"},
    {"listbytes", "Set how many bytes the listing shows for one line"},
    {"literal", "Emit strings and bytes without the character map"},
    {"lobyte", "Bits 0 to 7 of an expression"},
    {"lobytes", "Emit bits 0 to 7 of expressions"},
    {"local", "Make symbols local to a macro expansion"},
    {"localchar", "Set the character that starts cheap local labels"},
    {"loword", "Bits 0 to 15 of an expression"},
    {"mac", "Start a macro definition"},
    {"macpack", "Load one of the assembler's packages of macros"},
    {"macro", "Start a macro definition"},
    {"match", "True when two token lists have the same kinds of tokens"},
    {"max", "The larger of two values"},
    {"mid", "Tokens from the middle of a token list"},
    {"min", "The smaller of two values"},
    {"mlist", "List the lines of macro expansions"},
    {"mml", "Music data written in the music macro language"},
    {"nolist", "Turn the listing off"},
    {"nomlist", "Do not list the lines of macro expansions"},
    {"opt", "Set assembler options"},
    {"org", "Set the location counter"},
    {"out", "Print a message while assembling"},
    {"p02", "Accept the 6502's instructions only"},
    {"page", "Map the following code or data to one 8 KB page of the address space"},
    {"pal", "Set the palette of the following graphics"},
    {"pc02", "Accept the 65C02's instructions"},
    {"popcpu", "Return to the CPU saved by .pushcpu"},
    {"popseg", "Return to the segment saved by .pushseg"},
    {"proc", "Start a procedure: a named block whose labels are its own"},
    {"procgroup", "Start a group of procedures kept in one bank"},
    {"pushcpu", "Save the current CPU for .popcpu"},
    {"pushseg", "Save the current segment for .popseg"},
    {"ref", "True when a symbol is referenced"},
    {"referenced", "True when a symbol is referenced"},
    {"reloc", "Return to relocatable code after .org"},
    {"repeat", "Repeat a block a number of times"},
    {"res", "Reserve a number of bytes"},
    {"right", "The last tokens of a token list"},
    {"rodata", "Switch to the segment of read-only data"},
    {"rs", "Give a symbol the value of the .rs counter, then advance the counter"},
    {"rsset", "Set the counter that .rs uses"},
    {"scope", "Start a scope: a block whose symbols are its own"},
    {"segment", "Switch to a named segment"},
    {"set", "Give a symbol a value that may change later"},
    {"setcpu", "Choose the CPU, such as \"huc6280\""},
    {"sizeof", "The size of a structure, a variable or a scope"},
    {"smart", "Turn smart mode on or off"},
    {"sprintf", "Format a string from values"},
    {"strat", "The code of the character at a place in a string"},
    {"string", "Turn an argument into a string"},
    {"strlen", "The length of a string"},
    {"struct", "Define a structure"},
    {"tag", "Reserve space for a structure"},
    {"tcount", "The number of tokens in a token list"},
    {"undef", "Remove a .define"},
    {"undefine", "Remove a .define"},
    {"union", "Define a union"},
    {"vram", "Set the video memory address of the following graphics"},
    {"warning", "Print a warning while assembling"},
    {"word", "Emit 16-bit words, low byte first"},
    {"xmatch", "True when two token lists are the same"},
    {"zeropage", "Switch to the zero-page segment"},
    {"zp", "Switch to the zero-page section"},
};

// The hash is built on the first call and reused afterwards, and C++ makes the first build of a
// function-local static run once even with threads. Names are read as Latin-1 and summaries as
// UTF-8. Since every name is lower-case, the lookup in directiveSummary is case-insensitive,
// because it lower-cases the query.
const QHash<QString, QString> &directiveTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> lines;
        for (const DirectiveLine &line : directiveLines)
            lines.insert(QString::fromLatin1(line.name), QString::fromUtf8(line.summary));
        return lines;
    }();
    return table;
}

// The ca65 column is worth showing only when at least one form is spelled differently there. If
// every form matches, or there are no forms, any_of yields false and the column is left out.
bool showsCa65Column(const Instruction &instruction)
{
    return std::any_of(instruction.forms.cbegin(), instruction.forms.cend(),
                       [](const AddressingForm &form) { return form.syntax != form.ca65Syntax; });
}

// Cell order must match the headers that both help builders write: syntax, the ca65 spelling when
// asked for, the opcode through dollarHex with a width of 2, then the byte count and the cycle
// count.
QStringList formCells(const AddressingForm &form, bool withCa65)
{
    QStringList cells{form.syntax};
    if (withCa65)
        cells << form.ca65Syntax;
    cells << dollarHex(form.opcode, 2)
          << QString::number(form.bytes) << QString::number(form.cycles);
    return cells;
}

// Decides the ca65 column once per instruction, so the header row and every form row have the same
// number of cells.
QString richInstructionHelp(const Instruction &instruction)
{
    const bool withCa65 = showsCa65Column(instruction);
    QStringList headers{QStringLiteral("Syntax")};
    if (withCa65)
        headers << QStringLiteral("ca65");
    headers << QStringLiteral("Opcode") << QStringLiteral("Bytes") << QStringLiteral("Cycles");

    // The mnemonic is shown upper-cased whatever case the table holds. With no flags listed, the
    // line reads "Flags changed: none".
    QString html = QStringLiteral("<b>%1</b>: %2<br>Flags changed: %3")
                       .arg(instruction.mnemonic.toUpper(), instruction.summary.toHtmlEscaped(),
                            instruction.flags.isEmpty() ? QStringLiteral("none") : instruction.flags);
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const QString &header : headers)
        html += QStringLiteral("<th align=\"left\">%1</th>").arg(header);
    html += QStringLiteral("</tr>");
    // Each cell is HTML-escaped and set in code style, so characters such as '<' or '&' in a
    // syntax are shown as typed.
    for (const AddressingForm &form : instruction.forms) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : formCells(form, withCa65))
            html += QStringLiteral("<td><code>%1</code></td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // The timing line is added only when the instruction has a note, after the table.
    if (!instruction.timingNote.isEmpty())
        html += QStringLiteral("Timing: %1").arg(instruction.timingNote.toHtmlEscaped());
    return html;
}

// Lays out the same table as plain text. Every cell is padded to its column's widest entry, and
// each cell is followed by at least two blanks.
QString plainInstructionHelp(const Instruction &instruction)
{
    const bool withCa65 = showsCa65Column(instruction);
    QList<QStringList> rows;
    rows << QStringList{QStringLiteral("Syntax")};
    if (withCa65)
        rows.first() << QStringLiteral("ca65");
    rows.first() << QStringLiteral("Opcode") << QStringLiteral("Bytes") << QStringLiteral("Cycles");
    for (const AddressingForm &form : instruction.forms)
        rows << formCells(form, withCa65);

    // The widths are sized from the header row. This holds because formCells is called with the
    // same withCa65, so every form row has as many cells as the header.
    QVector<int> widths(rows.first().size(), 0);
    // Each width is the longest cell in its column, header included. For example, if "Syntax" (6
    // characters) sits above a 9-character form, the width is 9.
    for (const QStringList &row : rows)
        for (int column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths.at(column), int(row.at(column).size()));

    QStringList lines{instruction.mnemonic.toUpper() + QStringLiteral(": ") + instruction.summary,
                      QStringLiteral("Flags changed: ")
                          + (instruction.flags.isEmpty() ? QStringLiteral("none") : instruction.flags)};
    for (const QStringList &row : rows) {
        QString line;
        for (int column = 0; column < row.size(); ++column)
            line += row.at(column).leftJustified(widths.at(column) + 2);
        // trimmed removes the padding left after the last column, so no line ends in blanks.
        lines << line.trimmed();
    }
    if (!instruction.timingNote.isEmpty())
        lines << QStringLiteral("Timing: ") + instruction.timingNote;
    return lines.join(u'\n');
}
} // namespace

// Drops one leading dot and lower-cases the rest, so ".BYTE", "byte" and ".byte" all give "Emit
// bytes". An unknown name gives an empty string, because QHash::value returns a
// default-constructed value.
QString directiveSummary(QStringView name)
{
    if (name.startsWith(u'.'))
        name = name.mid(1);
    return directiveTable().value(name.toString().toLower());
}

QString asmHelpText(QStringView word, HelpFormat format)
{
    // "set" is both an instruction and, written ".set", a directive.
    if (!word.startsWith(u'.')) {
        // Only a word without a dot is tried as an instruction. Without this check, ".set" would
        // show the instruction's table instead of the directive.
        if (const Instruction *instruction = findInstruction(word))
            return format == HelpFormat::RichText ? richInstructionHelp(*instruction)
                                                  : plainInstructionHelp(*instruction);
    }
    const QString summary = directiveSummary(word);
    // An empty summary means the word is neither an instruction nor a directive, and the caller
    // gets an empty string for either format.
    if (summary.isEmpty())
        return QString();
    // The title is always written with exactly one leading dot and in lower case, so "SET" and
    // ".Set" both become ".set".
    const QString title = u'.' + (word.startsWith(u'.') ? word.mid(1) : word).toString().toLower();
    if (format == HelpFormat::RichText)
        return QStringLiteral("<b>%1</b>: %2").arg(title.toHtmlEscaped(), summary.toHtmlEscaped());
    return title + QStringLiteral(": ") + summary;
}
