#include "core/outputlines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {
bool isContinuationByte(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

// The length of `bytes` without a UTF-8 character that is still incomplete at its end.
qsizetype completeUtf8Length(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype lead = size - 1; lead >= 0 && lead >= size - 4; --lead) {
        const uchar byte = uchar(bytes[lead]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return size - lead < needed ? lead : size;
    }
    return size;
}

#ifdef Q_OS_LINUX
constexpr qsizetype largePage = 2 << 20;
#endif
} // namespace

// A flood of output fills megabytes within milliseconds, and fresh memory handed out in small
// pages costs more than reading the pipe: on Linux, blocks are mapped on their own, aligned to
// large pages, which the system backs with large pages where it has them.
char *OutputLines::allocateMemory(qsizetype size)
{
#ifdef Q_OS_LINUX
    if (size % largePage == 0) {
        const auto mapped = size_t(size + largePage);
        void *area = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED)
            throw std::bad_alloc();
        // Keeps the aligned part only.
        auto *start = static_cast<char *>(area);
        const auto lead = size_t(-quintptr(start) & quintptr(largePage - 1));
        if (lead > 0)
            ::munmap(start, lead);
        if (mapped - lead > size_t(size))
            ::munmap(start + lead + size, mapped - lead - size_t(size));
        ::madvise(start + lead, size_t(size), MADV_HUGEPAGE);
        return start + lead;
    }
#endif
    auto *data = static_cast<char *>(std::malloc(size_t(size)));
    if (!data)
        throw std::bad_alloc();
    return data;
}

void OutputLines::BlockFree::operator()(char *data) const
{
#ifdef Q_OS_LINUX
    if (size % largePage == 0) {
        ::munmap(data, size_t(size));
        return;
    }
#endif
    std::free(data);
}

OutputLines::OutputLines() : OutputLines(Limits()) {}

OutputLines::OutputLines(const Limits &limits) : m_limits(limits)
{
    // A new block always has room for the unfinished line it takes over.
    Q_ASSERT(m_limits.blockBytes > m_limits.pieceBytes + 1);
}

OutputLines::~OutputLines() = default;

QString OutputLines::decode(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (bytes.contains('\0'))
        text.replace(QChar(0), QChar::ReplacementCharacter);
    return text;
}

void OutputLines::append(QByteArrayView bytes)
{
    // Lines go only as more output comes, so that whoever reads the lines that an append
    // completes finds them all.
    dropOldest();
    while (!bytes.isEmpty()) {
        if (m_blocks.empty() || m_blocks.back().used == m_limits.blockBytes)
            startBlock();
        const qsizetype taken = store(bytes);
        scan();
        bytes = bytes.sliced(taken);
    }
    m_longestLine = std::max(m_longestLine, unfinishedBytes().size());
}

void OutputLines::finish()
{
    if (!unfinishedBytes().isEmpty()) {
        const qsizetype end = m_blocks.back().used;
        completeLine(end, end);
    }
    m_afterCr = false;
}

void OutputLines::clear()
{
    if (!m_blocks.empty() && !m_spare)
        m_spare = std::move(m_blocks.front().data);
    m_blocks.clear();
    m_starts.clear();
    m_firstLine = 0;
    m_openStart = 0;
    m_scanned = 0;
    m_afterCr = false;
    m_longestLine = 0;
}

qsizetype OutputLines::store(QByteArrayView bytes)
{
    Block &block = m_blocks.back();
    const qsizetype taken = std::min(bytes.size(), m_limits.blockBytes - block.used);
    std::memcpy(block.data.get() + block.used, bytes.data(), size_t(taken));
    block.used += taken;
    return taken;
}

void OutputLines::scan()
{
    const Block &block = m_blocks.back();
    const char *data = block.data.get();
    // The next such byte at or after `from`, or the end of what the block holds.
    const auto next = [&](char byte, qsizetype from) {
        const auto *found = static_cast<const char *>(std::memchr(data + from, byte, size_t(block.used - from)));
        return found ? found - data : block.used;
    };
    qsizetype at = m_scanned;
    qsizetype lf = next('\n', at);
    qsizetype cr = next('\r', at); // rare: looked for again only when one is used
    while (at < block.used) {
        if (m_afterCr) {
            m_afterCr = false;
            if (data[at] == '\n') {
                m_openStart = ++at;
                lf = next('\n', at);
                continue;
            }
        }
        // The line may hold a piece's length before its end.
        const qsizetype pieceEnd = m_openStart + m_limits.pieceBytes;
        const qsizetype end = std::min(lf, cr);
        if (end < block.used && end <= pieceEnd) {
            m_afterCr = end == cr;
            completeLine(end, end + 1);
            at = end + 1;
            if (end == cr)
                cr = next('\r', at);
            else
                lf = next('\n', at);
        } else if (block.used > pieceEnd) {
            // Too long: cut before the character that the piece's end would split.
            qsizetype cut = pieceEnd;
            for (int back = 0; back < 3 && cut > m_openStart + 1 && isContinuationByte(data[cut]); ++back)
                --cut;
            completeLine(cut, cut);
            at = cut;
        } else {
            at = block.used;
        }
    }
    m_scanned = at;
}

void OutputLines::completeLine(qsizetype end, qsizetype next)
{
    m_starts.push_back(quint32(m_openStart));
    m_longestLine = std::max(m_longestLine, end - m_openStart);
    m_openStart = next;
}

void OutputLines::startBlock()
{
    Block block;
    block.data = allocateBlock();
    block.firstLine = endLine();
    if (!m_blocks.empty()) {
        // The unfinished line moves along, so that each line lies within one block.
        Block &full = m_blocks.back();
        block.used = full.used - m_openStart;
        std::memcpy(block.data.get(), full.data.get() + m_openStart, size_t(block.used));
        full.used = m_openStart;
    }
    m_openStart = 0;
    m_scanned = block.used;
    m_blocks.push_back(std::move(block));
}

OutputLines::BlockData OutputLines::allocateBlock()
{
    if (m_spare)
        return std::move(m_spare);
    return BlockData(allocateMemory(m_limits.blockBytes), BlockFree{m_limits.blockBytes});
}

void OutputLines::dropOldest()
{
    const auto dropLines = [this](qint64 count) {
        m_starts.remove(0, qsizetype(count));
        m_firstLine += count;
    };
    const auto dropFirstBlock = [&] {
        // Its lines may be gone already, dropped for their number.
        dropLines(std::max<qint64>(0, m_blocks[1].firstLine - m_firstLine));
        m_spare = std::move(m_blocks.front().data);
        m_blocks.erase(m_blocks.begin());
    };
    while (m_blocks.size() > 1 && qsizetype(m_blocks.size()) * m_limits.blockBytes > m_limits.keptBytes)
        dropFirstBlock();
    if (m_starts.size() > m_limits.keptLines)
        dropLines(m_starts.size() - m_limits.keptLines);
    while (m_blocks.size() > 1 && m_firstLine >= m_blocks[1].firstLine)
        dropFirstBlock();
}

size_t OutputLines::blockOf(qint64 line) const
{
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), line,
                                        [](qint64 number, const Block &block) { return number < block.firstLine; });
    return size_t(after - m_blocks.begin()) - 1;
}

QByteArrayView OutputLines::bytes(qint64 line) const
{
    if (line < m_firstLine || line >= endLine())
        return {};
    const size_t blockIndex = blockOf(line);
    const Block &block = m_blocks[blockIndex];
    const bool newestBlock = blockIndex + 1 == m_blocks.size();
    const qint64 blockEnd = newestBlock ? endLine() : m_blocks[blockIndex + 1].firstLine;
    const auto index = size_t(line - m_firstLine);
    const qsizetype start = m_starts[index];
    qsizetype end = line + 1 < blockEnd ? qsizetype(m_starts[index + 1]) : newestBlock ? m_openStart : block.used;
    // Less the line end: LF, CR LF, CR, or none after a piece of a long line.
    const char *data = block.data.get();
    if (end > start && data[end - 1] == '\n')
        end -= end - 2 >= start && data[end - 2] == '\r' ? 2 : 1;
    else if (end > start && data[end - 1] == '\r')
        --end;
    return QByteArrayView(data + start, end - start);
}

QByteArrayView OutputLines::unfinishedBytes() const
{
    if (m_blocks.empty())
        return {};
    const Block &block = m_blocks.back();
    return QByteArrayView(block.data.get() + m_openStart, block.used - m_openStart);
}

QString OutputLines::unfinishedText() const
{
    return decodeUnfinished(unfinishedBytes());
}

QString OutputLines::decodeUnfinished(QByteArrayView bytes)
{
    return decode(bytes.first(completeUtf8Length(bytes)));
}
