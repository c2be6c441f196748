/*
 * Sorts the source files the symbol file lists by extension. Headers and C files go to the C type
 * reader, and hucc's .s output goes to the readers of reserved sizes and locals. All of them go
 * through one reader lambda that keeps the file and byte limits shared across every file.
 */
#include "core/programdeclarations.h"

#include "core/exception.h"
#include "core/filestore.h"
#include "core/watchresolver.h"

ProgramDeclarations readProgramDeclarations(const SymbolFile &symbols)
{
    QStringList headers;
    QStringList cFiles;
    QStringList assemblerOutputs;
    // Files with any other extension, such as .asm or .inc, are never read.
    for (int index : symbols.sourceFileIndexes()) {
        const QString file = symbols.sourceFile(index);
        if (file.endsWith(QLatin1String(".h")))
            headers << file;
        else if (file.endsWith(QLatin1String(".c")))
            cFiles << file;
        else if (file.endsWith(QLatin1String(".s")))
            assemblerOutputs << file;
    }
    ProgramDeclarations declarations;
    int files = 0;
    qint64 bytes = 0;
    // Once 1024 files or 64 MiB have been read, every later file reads as empty. Each read is
    // limited to the smaller of maxLabelSourceBytes and what is left of the byte budget. A read
    // that throws counts toward neither limit.
    const auto read = [&](const QString &file) -> QByteArray {
        if (files >= programdeclarations::maxFiles || bytes >= programdeclarations::maxBytes)
            return {};
        try {
            const QByteArray text = readWholeFile(file, std::min(SymbolFile::maxLabelSourceBytes,
                                                                 programdeclarations::maxBytes - bytes));
            ++files;
            bytes += text.size();
            return text;
        } catch (const Exception &) {
            return {}; // a library's file that is not installed here: its globals show as bytes
        }
    };
    // Within each group the symbol file's order is kept; an unread file still passes its empty
    // text to types.read.
    for (const QString &file : headers + cFiles)
        declarations.types.read(read(file));
    for (const QString &file : assemblerOutputs) {
        const QByteArray text = read(file);
        // Becomes true once any .s file gave text. It stays false when none was listed or each was
        // unreadable or empty.
        declarations.assemblerOutputRead = declarations.assemblerOutputRead || !text.isEmpty();
        // Merging hashes: a later file's entry replaces an earlier one under the same key.
        declarations.reserved.insert(reservedSizes(text));
        declarations.locals.insert(huccLocals(text));
    }
    return declarations;
}
