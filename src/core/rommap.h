#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What a build put where in the PC Engine's memory: the zero page, the RAM the program keeps its
// variables in (BSS), and each 8 KB bank of the ROM with its sections. Read from the assembler's
// "Segment Usage" table or from the cc65 linker's map file.

constexpr qint64 bankBytes = 8192;
constexpr qint64 zeroPageBytes = 256;
constexpr qint64 bssBytes = 8192;

enum class SectionKind { Code, Constants, Data, Procedures, Other };

// "code", "constants", "data", "procedures" or "other".
QString sectionKindName(SectionKind kind);
// The kind of a section as the tools name it: pceas's CODE, CONST, DATA, PROC and ld65's segment
// names (CODE, RODATA, DATA, ...).
SectionKind sectionKindOf(QStringView toolName);

struct RomSection
{
    SectionKind kind = SectionKind::Other;
    QString toolName; // as the tool printed it
    quint32 start = 0; // CPU addresses, both inclusive
    quint32 end = 0;
    qint64 bytes = 0;

    // Where the section lies inside its 8 KB bank, end excluded.
    qint64 bankOffset() const { return start % bankBytes; }
    qint64 bankEnd() const;
};

struct RomArea
{
    enum class Kind { ZeroPage, Bss, Bank };

    Kind kind = Kind::Bank;
    int number = 0;      // a bank's number
    QString name;        // a bank's name (".data", "CORE_BANK"), often none
    bool used = true;    // false for a RAM area the table shows as "-"
    qint64 usedBytes = 0;
    qint64 freeBytes = 0;
    std::vector<RomSection> sections;

    qint64 capacity() const;
    // A bank with no free byte.
    bool full() const { return kind == Kind::Bank && usedBytes > 0 && freeBytes <= 0; }
    // A RAM area that holds more than there is.
    bool overSize() const { return kind != Kind::Bank && usedBytes > capacity(); }
    // "Zero page", "BSS", "Bank $3 .data", "Bank $2".
    QString label() const;
};

struct RomMap
{
    QString header;  // the output line that came before the table and names its image, if any
    QString folder;  // make's folder at the table, if make said so
    std::vector<RomArea> areas; // zero page and BSS first, then the banks as printed
    qint64 totalBytes = -1;     // the ROM's total size; -1 when the table ended without it
    QStringList problems;       // what could not be read, in plain words; see addMapProblem

    const RomArea *area(RomArea::Kind kind, int number = 0) const;
    qint64 bankCount() const;
};

// A map keeps this many problems, then one more that says the rest are left out: a flood of
// lines that are not understood would otherwise make a note of hundreds of megabytes.
constexpr int maxMapProblems = 20;
void addMapProblem(QStringList &problems, const QString &problem);

// The source file and the image a command line in the output names, e.g. "hucc -v --sgx shmup.c"
// gives "shmup.c" and "shmup.sgx"; a CD option (-cd, -scd, -acd) makes an ".iso", an overlay
// (-over) an ".ovl". Empty when no source is named.
struct NamedImage
{
    QString source;
    QString image;
};
NamedImage imageNamedBy(const QString &commandLine);

// A short name for a map, for choosing between the maps of one run: the image named in its
// header, else make's folder, else the header itself; empty when there is nothing to go by.
QString romMapTitle(const RomMap &map);
