#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The debugger symbol file that the PC Engine assembler writes beside the image with -gC
// (hucc) or -gA (pceas): which source files went in, where each label landed, and which range
// of ROM bytes each source line produced. Numbers in it are hex; banks below $80 are HuCard
// ROM banks, those from $80 the CD program's RAM banks.

// A label of [symbols]: `00:ffb3 c0000000 0012:00000004:01 _main`.
struct SymbolFileSymbol
{
    int bank = 0;
    quint16 address = 0;
    quint32 flags = 0;
    int fileIndex = 0;
    int line = 0;
    QByteArray name;
};

// A range of [bank-to-source]: `01:cb5d 80000008 0012:00000006:01`, 8 bytes of code from line 6.
struct SymbolFileRange
{
    int bank = 0;
    quint16 address = 0;
    quint32 length = 0;
    bool code = false;
    int fileIndex = 0;
    int line = 0;
};

// Where the code of a source line starts. `line` is the line that produced it: the asked one,
// or the next one with code when the asked one has none.
struct CodePlace
{
    int bank = -1;
    quint16 address = 0;
    int line = 0;
    bool isValid() const { return bank >= 0; }
};

// A line of a source file, the file as an absolute path. Line 0: somewhere in the file, which
// the symbol file names without a line.
struct SourcePlace
{
    QString fileName;
    int line = 0;
    bool isValid() const { return !fileName.isEmpty(); }
};

class SymbolFile
{
public:
    enum class Status { Ok, Missing, Unreadable, TooLarge, NotSymbolFile, OlderVersion };

    // The largest symbol file read: far above what a full 2.5 MB HuCard or a CD program's
    // debug information takes, far below what would strain memory.
    static constexpr qint64 maxBytes = qint64(64) << 20;
    // The largest source read to find a label in: a library's file is some tens of kilobytes.
    static constexpr qint64 maxLabelSourceBytes = qint64(4) << 20;
    // The format version this reader knows; files of an earlier one lack the source ranges.
    static constexpr int knownVersion = 1;
    // The most source files kept: their indexes have four hex digits in the assembler's files.
    // More are lines left out, so that a hostile file cannot hold gigabytes of names.
    static constexpr int maxSourceFiles = 0x10000;

    // Reads and parses a file; never throws: a problem is in status() and error().
    static SymbolFile read(const QString &fileName);
    // Parses bytes read elsewhere; source file names are taken relative to folder, and messages
    // name the file as fileName.
    static SymbolFile parse(const QByteArray &bytes, const QString &folder, const QString &fileName = QString());

    Status status() const { return m_status; }
    bool isValid() const { return m_status == Status::Ok; }
    // A sentence for the user, naming the file, when status() is not Ok.
    QString error() const { return m_error; }
    int version() const { return m_version; }
    // Lines of a known section that could not be understood and were left out.
    int skippedLines() const { return m_skippedLines; }

    // The absolute path of each source file by its index in the file; empty for an unknown index.
    QString sourceFile(int fileIndex) const { return m_sourceFiles.value(fileIndex); }
    QList<int> sourceFileIndexes() const { return m_sourceFiles.keys(); }
    // The source files that some bytes come from and that do not exist (any more). Others do not
    // count: hucc names a listing that it writes only when asked to.
    QStringList missingSourceFiles() const;

    const QVector<SymbolFileSymbol> &symbols() const { return m_symbols; }
    const QVector<SymbolFileRange> &ranges() const { return m_ranges; }

    // The first code range produced by the line (1-based) of the file, or by the next line of
    // that file that produced code, as a debugger moves a breakpoint set on a comment.
    CodePlace codeForLine(const QString &fileName, int line) const;
    // The source line whose bytes hold the address of the bank. Where the symbol file gives the
    // file but no line, the line that defines the nearest label before the address, if that
    // label is in the file: that file is read and scanned then, so this is for a pause or a
    // click, not for every paint or tool tip.
    SourcePlace sourceForAddress(int bank, quint16 address) const;
    // The symbol of the bank nearest at or before the address; null when there is none.
    const SymbolFileSymbol *symbolAt(int bank, quint16 address) const;

private:
    void fail(Status status, const QString &message);
    void parseLines(const QByteArray &bytes, const QString &folder, const QString &fileName);
    void index();
    QList<int> indexesOfFile(const QString &fileName) const;
    int lineOfNearestLabel(const QString &sourceFile, int fileIndex, int bank, quint16 address) const;

    Status m_status = Status::Ok;
    QString m_error;
    int m_version = 0;
    int m_skippedLines = 0;
    QMap<int, QString> m_sourceFiles;
    QVector<SymbolFileSymbol> m_symbols;   // sorted by bank and address
    QVector<SymbolFileRange> m_ranges;     // in file order
    QVector<int> m_rangesByAddress;        // indexes into m_ranges, sorted by bank and address
    QMap<int, QMap<int, int>> m_codeByLine; // file index -> line -> first code range
};

// The offset in the ROM image of a HuCard bank's address: bank * $2000 + (address & $1FFF).
inline quint32 romOffset(int bank, quint16 address)
{
    return quint32(bank) * 0x2000u + (address & 0x1FFFu);
}

// Banks from $80 hold a CD program loaded into RAM: they have no offset in a ROM image.
inline bool isCdBank(int bank)
{
    return bank >= 0x80;
}
