/*
 * Turns the assembler's "Segment Usage" tables into RomMaps, reading the run's output one line at
 * a time. readLine hands each line to readTableLine while a table is open, and otherwise to
 * readOutside, which follows make's folders, remembers the latest line that may name an image, and
 * opens a table. Inside a table, Cursor reads each line's words and numbers, and readBank,
 * readRamArea and readSection append to the newest map. Counters held across lines cap what is
 * kept, and every problem goes to the newest map.
 */
#include "core/segmenttable.h"

#include "core/hexnumbers.h"
#include "core/outputlines.h"

#include <algorithm>
#include <optional>

namespace {
// Longer lines outside a table are neither read nor taken as an image's name, so each one in a
// flood costs only a size check.
constexpr qsizetype maxHeaderBytes = 1024;
constexpr quint32 maxBankNumber = 0xFFFF;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the words and numbers of one line from left to right.
class Cursor
{
public:
    explicit Cursor(QByteArrayView text) : m_text(text) {}

    void skipBlanks()
    {
        while (m_at < m_text.size() && isBlank(m_text[m_at]))
            ++m_at;
    }
    bool atEnd()
    {
        skipBlanks();
        return m_at == m_text.size();
    }
    // Matches only at the cursor, after blanks, and moves past the word only when it matches.
    bool take(QByteArrayView word)
    {
        skipBlanks();
        if (!m_text.sliced(m_at).startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }
    QByteArrayView word()
    {
        skipBlanks();
        const qsizetype from = m_at;
        while (m_at < m_text.size() && !isBlank(m_text[m_at]))
            ++m_at;
        return m_text.sliced(from, m_at - from);
    }
    // Digits of the base, up to a limit; nothing when there are none or too many.
    std::optional<qint64> number(int base, qint64 limit)
    {
        skipBlanks();
        bool negative = base == 10 && m_at < m_text.size() && m_text[m_at] == '-';
        if (negative)
            ++m_at;
        qint64 value = 0;
        const qsizetype from = m_at;
        for (; m_at < m_text.size(); ++m_at) {
            const int digit = digitValue(m_text[m_at]);
            if (digit < 0 || digit >= base)
                break;
            value = value * base + digit;
            // Checked after every digit, so the value is at most the limit before the next
            // multiplication and cannot overflow: with a limit of 2^40, value * 16 + 15 stays far
            // inside qint64.
            if (value > limit)
                return std::nullopt;
        }
        if (m_at == from)
            return std::nullopt;
        return negative ? -value : value;
    }
    // The "$" must come right after the blanks. Above $FFFFFF the value is no address.
    std::optional<qint64> address()
    {
        if (!take("$"))
            return std::nullopt;
        return number(16, 0xFFFFFF);
    }
    // Refuses a number that runs straight into other text: in "$1Fx" the hex digits stop at 'x',
    // which is not a blank.
    bool followedByBlank() const { return m_at == m_text.size() || isBlank(m_text[m_at]); }
    QByteArrayView rest()
    {
        skipBlanks();
        return m_text.sliced(m_at);
    }

private:
    static int digitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// Bounds every byte count read, so that TOTAL SIZE's kilobytes times 1024 still fit in qint64.
constexpr qint64 maxBytes = qint64(1) << 40;

// "used / free" at the end of a line.
bool readUsedFree(Cursor &cursor, RomArea &area)
{
    const std::optional<qint64> used = cursor.number(10, maxBytes);
    if (!used || !cursor.take("/"))
        return false;
    const std::optional<qint64> free = cursor.number(10, maxBytes);
    if (!free || !cursor.atEnd())
        return false;
    area.usedBytes = *used;
    area.freeBytes = *free;
    return true;
}

// Problem messages quote at most the first 120 bytes of a line, trimmed, so a long line cannot
// make a long message.
QString text(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 120))).trimmed();
}
} // namespace

SegmentTableReader::SegmentTableReader(const QString &workingFolder) : m_folders(workingFolder) {}

void SegmentTableReader::update(const OutputLines &lines)
{
    // Starts at the later of the first unread line and the first line still kept, so each line is
    // read at most once and lines already dropped are skipped.
    for (qint64 line = std::max(m_nextLine, lines.firstLine()); line < lines.endLine(); ++line)
        readLine(lines, line);
    m_nextLine = lines.endLine();
}

void SegmentTableReader::readLine(const OutputLines &lines, qint64 number)
{
    const QByteArrayView line = lines.bytes(number);
    // A line that closes the table is then read as an outside line, so a "Segment Usage:" line
    // right after a table opens the next one.
    if (m_inTable && readTableLine(line))
        return;
    m_inTable = false;
    readOutside(lines, number, line);
}

void SegmentTableReader::readOutside(const OutputLines &lines, qint64 number, QByteArrayView line)
{
    // make's directory lines name no image, and the lines before them were printed elsewhere.
    if (m_folders.readLine(line)) {
        m_headerLine = -1;
        return;
    }
    // Empty, indented and over-long lines neither open a table nor replace the remembered header
    // line.
    if (line.isEmpty() || isBlank(line[0]) || line.size() > maxHeaderBytes)
        return;
    switch (line[0]) {
    case 'S':
        if (line.startsWith("Segment Usage:")) {
            // Past maxMaps a further table is never opened, so its lines are read as outside
            // lines. The problem is added once, to the last kept map.
            if (m_maps.size() >= size_t(maxMaps)) {
                if (!m_mapsLeftOut)
                    addProblem(QStringLiteral("More than %1 tables: the rest are left out.").arg(maxMaps));
                m_mapsLeftOut = true;
                return;
            }
            RomMap map;
            // Only its number is kept as lines go by: most are never asked for.
            if (m_headerLine >= lines.firstLine())
                map.header = QString::fromUtf8(lines.bytes(m_headerLine)).trimmed();
            if (m_folders.hasEnteredFolder())
                map.folder = m_folders.folder();
            m_maps.push_back(std::move(map));
            m_inTable = true;
            m_zeroPageRead = m_bssRead = false;
            m_banks = 0;
            m_sections = 0;
            return;
        }
        break;
    case 'P':
        // The assembler's own lines before its table name nothing.
        if (line.startsWith("PC Engine Assembler") || line.startsWith("PCE_INCLUDE"))
            return;
        break;
    case 'p':
        if (line.startsWith("pass "))
            return;
        break;
    default:
        break;
    }
    // Any other line at the left edge becomes the candidate header for the next table; a make
    // folder line clears it.
    m_headerLine = number;
}

bool SegmentTableReader::readTableLine(QByteArrayView line)
{
    RomMap &map = m_maps.back();
    Cursor cursor(line);
    if (cursor.atEnd() || cursor.take("USED / FREE") || cursor.take("-----"))
        return true;
    // A line that starts at the left edge and is none of the table's own ends it: the tool
    // stopped printing it.
    const bool indented = isBlank(line[0]);
    // TOTAL SIZE, understood or not, is the table's last line, and returning false closes the
    // table. "128K" gives 131072 bytes.
    if (cursor.take("TOTAL SIZE =")) {
        const std::optional<qint64> kilobytes = cursor.number(10, maxBytes);
        if (kilobytes && cursor.take("K") && cursor.atEnd())
            map.totalBytes = *kilobytes * 1024;
        else
            addProblem(QStringLiteral("Total size not understood: \"%1\"").arg(text(line)));
        return false;
    }
    if (!indented && line.startsWith("Segment Usage:"))
        return false;
    // A BANK line keeps the table open even when it cannot be read, with a problem recorded.
    if (cursor.take("BANK ")) {
        if (!readBank(cursor.rest()))
            addProblem(QStringLiteral("Bank line not understood: \"%1\"").arg(text(line)));
        return true;
    }
    if (!indented)
        return false;
    Cursor words(line);
    const QByteArrayView first = words.word();
    if (first == "ZP" || first == "BSS") {
        if (!readRamArea(first == "ZP" ? RomArea::Kind::ZeroPage : RomArea::Kind::Bss, words.rest()))
            addProblem(QStringLiteral("%1 line not understood: \"%2\"").arg(QString::fromLatin1(first), text(line)));
        return true;
    }
    // The totals of the used and free columns: "6K    26K".
    Cursor totals(line);
    // A totals line of the form "6K 26K" is passed over; any other indented line is taken for a
    // section.
    if (totals.number(10, maxBytes) && totals.take("K") && totals.number(10, maxBytes) && totals.take("K")
        && totals.atEnd())
        return true;
    if (!readSection(line))
        addProblem(QStringLiteral("Line not understood: \"%1\"").arg(text(line)));
    return true;
}

bool SegmentTableReader::readRamArea(RomArea::Kind kind, QByteArrayView rest)
{
    // Binds the flag of the kind being read, so a second ZP line or a second BSS line in one table
    // is refused.
    bool &read = kind == RomArea::Kind::ZeroPage ? m_zeroPageRead : m_bssRead;
    if (read)
        return false; // a table has one of each
    RomArea area;
    area.kind = kind;
    Cursor cursor(rest);
    // A lone "-" records an unused area. Otherwise the rest must be "$start - $end [size] used /
    // free", and the bracketed size is read only to check the form.
    if (cursor.take("-") && cursor.atEnd()) {
        area.used = false;
    } else {
        Cursor range(rest);
        if (!range.address() || !range.take("-") || !range.address() || !range.take("[")
            || !range.number(10, maxBytes) || !range.take("]") || !readUsedFree(range, area))
            return false;
    }
    m_maps.back().areas.push_back(std::move(area));
    read = true;
    return true;
}

bool SegmentTableReader::readBank(QByteArrayView rest)
{
    if (rest.size() > maxTableLineBytes)
        return false;
    RomMap &map = m_maps.back();
    Cursor cursor(rest);
    RomArea bank;
    if (!cursor.take("$"))
        return false;
    const std::optional<qint64> number = cursor.number(16, maxBankNumber);
    if (!number || !cursor.followedByBlank())
        return false;
    bank.number = int(*number);
    // The name, if any, lies between the number and "used / free".
    QByteArrayView tail = cursor.rest();
    // The last '/' splits used from free, and walking back over blanks and then one word finds the
    // start of the used number. In "MAIN  1234 / 6958" the name is "MAIN"; in "1234 / 6958" it is
    // empty.
    const qsizetype slash = tail.lastIndexOf('/');
    if (slash < 0)
        return false;
    qsizetype usedStart = slash;
    while (usedStart > 0 && isBlank(tail[usedStart - 1]))
        --usedStart;
    while (usedStart > 0 && !isBlank(tail[usedStart - 1]))
        --usedStart;
    Cursor numbers(tail.sliced(usedStart));
    if (!readUsedFree(numbers, bank))
        return false;
    bank.name = QString::fromUtf8(tail.first(usedStart)).trimmed();
    // A left-out bank still counts, so readSection skips its sections instead of adding them to
    // the last kept bank. m_bankSections is reset only for a kept bank.
    if (++m_banks > maxBanks) {
        if (m_banks == maxBanks + 1)
            addProblem(QStringLiteral("More than %1 banks: the rest are left out.").arg(maxBanks));
        return true;
    }
    m_bankSections = 0;
    if (bank.number > 0xFF)
        addProblem(QStringLiteral("Bank $%1 is beyond bank $FF, the last a PC Engine maps.")
                       .arg(hexDigits(bank.number)));
    map.areas.push_back(std::move(bank));
    return true;
}

bool SegmentTableReader::readSection(QByteArrayView line)
{
    if (line.size() > maxTableLineBytes)
        return false;
    Cursor cursor(line);
    const QByteArrayView kind = cursor.word();
    const std::optional<qint64> start = cursor.address();
    if (!start || !cursor.take("-"))
        return false;
    const std::optional<qint64> end = cursor.address();
    if (!end || !cursor.take("["))
        return false;
    const std::optional<qint64> bytes = cursor.number(10, maxBytes);
    // A section needs both addresses, a bracketed size, nothing after it, and an end not below its
    // start.
    if (!bytes || !cursor.take("]") || !cursor.atEnd() || *end < *start)
        return false;
    RomMap &map = m_maps.back();
    if (map.areas.empty() || map.areas.back().kind != RomArea::Kind::Bank)
        return false;
    if (m_banks > maxBanks)
        return true; // a section of a bank left out
    RomArea &bank = map.areas.back();
    // The table-wide count grows before the per-bank count, so a section left out by the table's
    // limit does not count against its bank. Each limit's problem is added only on first passing
    // it.
    if (++m_sections > maxSectionsPerTable) {
        if (m_sections == maxSectionsPerTable + 1)
            addProblem(QStringLiteral("More than %1 sections: the rest are left out.").arg(maxSectionsPerTable));
        return true;
    }
    if (++m_bankSections > maxSectionsPerBank) {
        if (m_bankSections == maxSectionsPerBank + 1)
            addProblem(QStringLiteral("Bank $%1 has more than %2 sections: the rest are left out.")
                           .arg(QString::number(bank.number, 16).toUpper())
                           .arg(maxSectionsPerBank));
        return true;
    }
    RomSection section;
    section.toolName = QString::fromLatin1(kind);
    section.kind = sectionKindOf(section.toolName);
    section.start = quint32(*start);
    section.end = quint32(*end);
    section.bytes = *bytes;
    bank.sections.push_back(std::move(section));
    return true;
}

void SegmentTableReader::addProblem(const QString &problem)
{
    // Problems go to the newest map: the one being read or, past maxMaps, the last one kept.
    addMapProblem(m_maps.back().problems, problem);
}
