/*
 * Reads the assembler's debugger symbol file into a SymbolFile and answers lookups between source
 * lines and bank addresses. read checks that the file exists and its size before reading. parse
 * runs parseLines over the text, one section at a time. Only when the result is valid does index
 * sort symbols and ranges by bank and address and build the line map that codeForLine uses.
 * sourceForAddress searches the sorted ranges with a short look-behind and, where a range names no
 * line, scans the source for the nearest label's line. A failure goes through fail, which leaves
 * no source files, symbols or ranges.
 */
#include "core/symbolfile.h"

#include "core/exception.h"
#include "core/filestore.h"
#include "core/pathnames.h"
#include "core/symbolscanner.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <climits>

namespace {
// In a range's flags the top bit marks code and the low 24 bits hold the byte count: 80000008 is 8
// bytes of code.
constexpr quint32 codeFlag = 0x80000000u;
constexpr quint32 lengthMask = 0x00ffffffu;

enum class Section { Other, Information, SourceFiles, Symbols, BankToSource };

// Names are matched exactly, case included; an unknown name makes its lines ignored up to the next
// header.
Section sectionNamed(const QByteArray &name)
{
    if (name == "information")
        return Section::Information;
    if (name == "source-files")
        return Section::SourceFiles;
    if (name == "symbols")
        return Section::Symbols;
    if (name == "bank-to-source")
        return Section::BankToSource;
    return Section::Other;
}

// A hex number of at most maxDigits digits and no larger than limit.
bool readHex(const QByteArray &text, int maxDigits, quint32 limit, quint32 &value)
{
    // The digit limit is checked before converting, so at most 8 hex digits reach toULongLong and
    // the value cannot overflow it. Example: "cb5d" with 4 digits and limit ffff gives 0xcb5d,
    // while "1cb5d" fails on its length.
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok, 16);
    if (!ok || number > limit)
        return false;
    value = quint32(number);
    return true;
}

// `bank:address`, as in `01:cb5d`.
bool readBankAddress(const QByteArray &text, int &bank, quint16 &address)
{
    const QList<QByteArray> parts = text.split(':');
    quint32 b = 0;
    quint32 a = 0;
    // The bank takes at most 2 digits up to ff, the address at most 4 up to ffff.
    if (parts.size() != 2 || !readHex(parts[0], 2, 0xff, b) || !readHex(parts[1], 4, 0xffff, a))
        return false;
    bank = int(b);
    address = quint16(a);
    return true;
}

// `file:line:column`, as in `0012:00000006:01`; lines are 1-based, and 0 when the assembler kept
// the file but no line (hucc's library is assembled so).
bool readSourcePlace(const QByteArray &text, int &fileIndex, int &line)
{
    const QList<QByteArray> parts = text.split(':');
    quint32 f = 0;
    quint32 l = 0;
    quint32 column = 0;
    // The column must be well formed but is not kept.
    if (parts.size() != 3 || !readHex(parts[0], 8, INT_MAX, f) || !readHex(parts[1], 8, INT_MAX, l)
        || !readHex(parts[2], 8, INT_MAX, column))
        return false;
    fileIndex = int(f);
    line = int(l);
    return true;
}

QByteArray withoutComment(const QByteArray &line)
{
    const int semicolon = line.indexOf(';');
    // simplified() turns each run of blanks and tabs into one space and trims the ends, so the
    // split on ' ' in parseLines yields one field per word.
    return (semicolon < 0 ? line : line.left(semicolon)).simplified();
}

QString cleanAbsolute(const QString &fileName)
{
    // indexesOfFile compares the stored paths with this form of the asked name before trying
    // canonical paths.
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

bool byBankAndAddress(int bankA, quint16 addressA, int bankB, quint16 addressB)
{
    // Orders by bank first, then address; both sorts and both binary searches use it, so they
    // agree on the order.
    return bankA != bankB ? bankA < bankB : addressA < addressB;
}
} // namespace

SymbolFile SymbolFile::read(const QString &fileName)
{
    SymbolFile file;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        file.fail(Status::Missing, QStringLiteral("There is no symbol file %1").arg(fileName));
        return file;
    }
    // The size is checked only for a regular file; readWholeFile is still given maxBytes as its
    // own limit.
    if (info.isFile() && info.size() > maxBytes) {
        constexpr qint64 mb = qint64(1) << 20;
        // The size is rounded up to whole MB: a file of 64 MB and one byte is reported as 65 MB.
        file.fail(Status::TooLarge, QStringLiteral("%1 is too large for a symbol file (%2 MB; the limit is %3 MB)")
                                        .arg(fileName)
                                        .arg((info.size() + mb - 1) / mb)
                                        .arg(maxBytes / mb));
        return file;
    }
    try {
        checkReadable(fileName);
        // The folder is the symbol file's own, so relative source names are resolved from it.
        file = parse(readWholeFile(fileName, maxBytes), info.absolutePath(), fileName);
    } catch (const Exception &e) {
        // An exception from checking or reading leaves the default result, now marked Unreadable
        // with the exception's message.
        file.fail(Status::Unreadable, e.message());
    }
    return file;
}

SymbolFile SymbolFile::parse(const QByteArray &bytes, const QString &folder, const QString &fileName)
{
    SymbolFile file;
    // Without a name, messages say "The symbol file".
    file.parseLines(bytes, folder, fileName.isEmpty() ? QStringLiteral("The symbol file") : fileName);
    // A failed parse skips index, so it keeps no sorted views or line map.
    if (file.isValid())
        file.index();
    return file;
}

void SymbolFile::fail(Status status, const QString &message)
{
    m_status = status;
    m_error = message;
    m_sourceFiles.clear();
    m_symbols.clear();
    m_ranges.clear();
}

void SymbolFile::parseLines(const QByteArray &bytes, const QString &folder, const QString &fileName)
{
    Section section = Section::Other;
    bool sawSection = false;
    bool sawInformation = false;
    int from = 0;
    // Lines are split on '\n' only; trimmed() below also strips the '\r' of a CRLF line end.
    while (from < bytes.size()) {
        int end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        const QByteArray raw = bytes.mid(from, end - from);
        from = end + 1;

        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            // A '[' without a later ']' starts an ignored section and does not count as a header.
            // "[]" does count, but as an unknown section.
            section = close > 0 ? sectionNamed(line.mid(1, close - 1)) : Section::Other;
            sawSection = sawSection || close > 0;
            sawInformation = sawInformation || section == Section::Information;
            continue;
        }
        if (section == Section::SourceFiles) {
            // `0012 "tutorial1.c"`, perhaps followed by a comment.
            const int open = line.indexOf('"');
            const int close = open < 0 ? -1 : line.indexOf('"', open + 1);
            quint32 index = 0;
            // The index must be hex before the opening quote, and the name must not be empty. Once
            // maxSourceFiles indexes are stored, only an index already present may be replaced, so
            // the map never grows past that limit.
            if (close > open + 1 && readHex(line.left(open).trimmed(), 8, INT_MAX, index)
                && (m_sourceFiles.size() < maxSourceFiles || m_sourceFiles.contains(int(index)))) {
                const QString name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
                // A repeated index replaces the earlier name.
                m_sourceFiles.insert(int(index), resolvedPath(folder, name));
            } else if (!line.isEmpty() && !line.startsWith(';')) {
                // Blank lines and ';' comment lines are not counted as skipped.
                ++m_skippedLines;
            }
            continue;
        }
        // Outside [source-files] a ';' starts a comment. Quoted names are read above, before this
        // cut, so a ';' inside a name stays.
        const QByteArray content = withoutComment(line);
        if (content.isEmpty() || section == Section::Other)
            continue;
        const QList<QByteArray> fields = content.split(' ');
        if (section == Section::Information) {
            quint32 version = 0;
            // Only a `version N` line with N in hex is read; a later one overrides an earlier one.
            if (fields.size() == 2 && fields[0] == "version" && readHex(fields[1], 8, INT_MAX, version))
                m_version = int(version);
            continue;
        }
        int bank = 0;
        quint16 address = 0;
        quint32 flags = 0;
        int fileIndex = 0;
        int sourceLine = 0;
        const bool placed = fields.size() >= 3 && readBankAddress(fields[0], bank, address)
            && readHex(fields[1], 8, 0xffffffffu, flags) && readSourcePlace(fields[2], fileIndex, sourceLine);
        // A symbol needs exactly a fourth field, its name; a name split by a space gives five
        // fields and the line is skipped.
        if (section == Section::Symbols && placed && fields.size() == 4) {
            m_symbols.append({bank, address, flags, fileIndex, sourceLine, fields[3]});
        } else if (section == Section::BankToSource && placed && fields.size() == 3
                   && (flags & lengthMask) != 0) {
            // Example: flags 80000008 give length 8 and code true; a range with zero length was
            // counted as skipped instead.
            m_ranges.append({bank, address, flags & lengthMask, (flags & codeFlag) != 0, fileIndex, sourceLine});
        } else {
            ++m_skippedLines;
        }
    }

    // The checks run after every line has been read. With no header at all, the text is not taken
    // for a symbol file. With headers but no [information] section, m_version stays 0 and the file
    // reads as an older version. fail then clears what was gathered.
    if (!sawSection) {
        fail(Status::NotSymbolFile,
             QStringLiteral("%1 is not a debugger symbol file of the PC Engine assembler").arg(fileName));
    } else if (!sawInformation || m_version < knownVersion) {
        fail(Status::OlderVersion,
             QStringLiteral("%1 was written by an older assembler (format version %2; this program reads version %3): "
                            "build the program again with a current one")
                 .arg(fileName)
                 .arg(m_version)
                 .arg(knownVersion));
    }
}

void SymbolFile::index()
{
    // The stable sort keeps file order among symbols at one address, so symbolAt returns the last
    // one listed there.
    std::stable_sort(m_symbols.begin(), m_symbols.end(), [](const SymbolFileSymbol &a, const SymbolFileSymbol &b) {
        return byBankAndAddress(a.bank, a.address, b.bank, b.address);
    });

    // m_rangesByAddress starts as 0 to n-1 and is sorted afterwards, so m_ranges itself keeps file
    // order.
    m_rangesByAddress.resize(m_ranges.size());
    for (int i = 0; i < m_ranges.size(); ++i) {
        m_rangesByAddress[i] = i;
        const SymbolFileRange &range = m_ranges[i];
        // Only code ranges with a line above 0 and a known file enter the map. The first range
        // listed for a line is kept, so a line that produced several ranges maps to the earliest
        // in file order.
        if (range.code && range.line > 0 && m_sourceFiles.contains(range.fileIndex)) {
            QMap<int, int> &lines = m_codeByLine[range.fileIndex];
            if (!lines.contains(range.line))
                lines.insert(range.line, i);
        }
    }
    // Ranges that start at the same address keep their file order.
    std::stable_sort(m_rangesByAddress.begin(), m_rangesByAddress.end(), [this](int a, int b) {
        return byBankAndAddress(m_ranges[a].bank, m_ranges[a].address, m_ranges[b].bank, m_ranges[b].address);
    });
}

QStringList SymbolFile::missingSourceFiles() const
{
    QSet<int> placed;
    for (const SymbolFileRange &range : m_ranges)
        placed.insert(range.fileIndex);
    QStringList missing;
    for (auto it = m_sourceFiles.cbegin(); it != m_sourceFiles.cend(); ++it)
        if (placed.contains(it.key()) && !QFileInfo(it.value()).isFile())
            missing << it.value();
    return missing;
}

QList<int> SymbolFile::indexesOfFile(const QString &fileName) const
{
    // Files may share one path under several indexes, so every matching index is collected.
    const QString wanted = cleanAbsolute(fileName);
    QList<int> found;
    for (auto it = m_sourceFiles.cbegin(); it != m_sourceFiles.cend(); ++it)
        if (it.value() == wanted)
            found << it.key();
    if (!found.isEmpty())
        return found;
    // The same file reached through a link or another spelling of its folder.
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    if (canonical.isEmpty())
        return found;
    for (auto it = m_sourceFiles.cbegin(); it != m_sourceFiles.cend(); ++it)
        if (QFileInfo(it.value()).canonicalFilePath() == canonical)
            found << it.key();
    return found;
}

CodePlace SymbolFile::codeForLine(const QString &fileName, int line) const
{
    CodePlace best;
    if (line < 1)
        return best;
    for (int fileIndex : indexesOfFile(fileName)) {
        const QMap<int, int> lines = m_codeByLine.value(fileIndex);
        const auto it = lines.lowerBound(line);
        // A candidate whose line is not smaller than the best so far is passed over, so on a tie
        // the first index found stays.
        if (it == lines.cend() || (best.isValid() && it.key() >= best.line))
            continue;
        const SymbolFileRange &range = m_ranges[it.value()];
        best = {range.bank, range.address, range.line};
    }
    return best;
}

SourcePlace SymbolFile::sourceForAddress(int bank, quint16 address) const
{
    // The last range starting at or before the address; a few before it are looked at too,
    // since a range may lie inside a longer one (a jump stub inside its function's bytes).
    auto it = std::upper_bound(m_rangesByAddress.cbegin(), m_rangesByAddress.cend(), 0,
                               [this, bank, address](int, int index) {
                                   // The 0 passed as the value is ignored by this comparison.
                                   // upper_bound finds the first range that starts after the asked
                                   // bank and address.
                                   return byBankAndAddress(bank, address, m_ranges[index].bank,
                                                           m_ranges[index].address);
                               });
    // The search walks back from there over at most 8 ranges and stops at the first range of
    // another bank. Example: ranges at cb00 of length 0x40 and cb10 of length 4, asked for cb20:
    // cb10 ends at cb14, so cb00 is the one that holds the address.
    constexpr int lookBehind = 8;
    for (int step = 0; step < lookBehind && it != m_rangesByAddress.cbegin(); ++step) {
        --it;
        const SymbolFileRange &range = m_ranges[*it];
        if (range.bank != bank)
            break;
        // The range starts at or before the address, so the difference is not negative; a range of
        // a file not in [source-files] is passed over.
        if (address - range.address < qint64(range.length) && m_sourceFiles.contains(range.fileIndex)) {
            SourcePlace place{m_sourceFiles.value(range.fileIndex), range.line};
            if (place.line == 0)
                place.line = lineOfNearestLabel(place.fileName, range.fileIndex, bank, address);
            return place;
        }
    }
    return {};
}

int SymbolFile::lineOfNearestLabel(const QString &sourceFile, int fileIndex, int bank, quint16 address) const
{
    const SymbolFileSymbol *symbol = symbolAt(bank, address);
    // Only a label that comes from the same source file can give a line in it.
    if (!symbol || symbol->fileIndex != fileIndex)
        return 0;
    QByteArray text;
    try {
        text = readWholeFile(sourceFile, maxLabelSourceBytes);
    } catch (const Exception &) {
        return 0;
    }
    // The scan uses the language of the file's extension.
    const QVector<Symbol> defined = scanSymbols(text, languageOfFile(sourceFile)).symbols;
    for (int i = 0; i < defined.size(); ++i) {
        if (defined[i].kind == SymbolKind::Include)
            continue;
        // The symbol file names hucc's `_put_string.3` whole; the scanner, which takes a '.'
        // for the start of a local label, reports `_put_string` and `.3` side by side.
        QByteArray name = defined[i].name;
        // Each local label that starts exactly where the growing name ends is appended to it.
        // Example: `_put_string` followed directly by `.3` becomes `_put_string.3`.
        for (int next = i + 1; next < defined.size() && defined[next].kind == SymbolKind::LocalLabel
             && defined[next].position == defined[i].position + name.size();
             ++next)
            name += defined[next].name;
        // The first definition in text order with the full name gives the line.
        if (name == symbol->name)
            return defined[i].line;
    }
    return 0;
}

const SymbolFileSymbol *SymbolFile::symbolAt(int bank, quint16 address) const
{
    // The search works as in sourceForAddress: stepping back one from the first symbol after the
    // address gives the last one at or before it.
    auto it = std::upper_bound(m_symbols.cbegin(), m_symbols.cend(), 0,
                               [bank, address](int, const SymbolFileSymbol &symbol) {
                                   return byBankAndAddress(bank, address, symbol.bank, symbol.address);
                               });
    if (it == m_symbols.cbegin())
        return nullptr;
    --it;
    // A symbol of an earlier bank is not returned, so an address before its bank's first symbol
    // gives null.
    return it->bank == bank ? &*it : nullptr;
}
