#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// A tool's output as lines: the bytes as they came, and where each line lies in them. Nothing is
// decoded until a line is asked for, so keeping output costs little more than reading it.
// Lines end at LF, CR LF or a lone CR. A line longer than a piece is kept as several lines, cut
// between UTF-8 characters, so that no line is too long to show. A run that never ends holds a
// bounded amount: once more bytes or lines are kept than the limits allow, the oldest lines go as
// more output comes.
class OutputLines
{
public:
    struct Limits
    {
        qsizetype pieceBytes = 16384;       // the longest line kept whole
        qsizetype blockBytes = 2 << 20;     // bytes are kept in blocks of this size
        qsizetype keptBytes = 32 << 20;     // at most this many bytes of blocks
        qsizetype keptLines = 1000 * 1000;  // at most this many lines
    };

    OutputLines();
    explicit OutputLines(const Limits &limits);
    ~OutputLines();
    OutputLines(const OutputLines &) = delete;
    OutputLines &operator=(const OutputLines &) = delete;

    // Output as it arrives, in pieces of any size.
    void append(QByteArrayView bytes);
    // The output has ended: an unfinished last line is complete.
    void finish();
    void clear();

    // Lines are numbered from 0 in the order they completed, dropped ones included, so that a
    // number names the same line for as long as it is kept.
    qint64 firstLine() const { return m_firstLine; } // the oldest kept; those before it are dropped
    qint64 endLine() const { return m_firstLine + qint64(m_starts.size()); } // past the newest complete
    // A kept line, without its line end.
    QByteArrayView bytes(qint64 line) const;
    QString text(qint64 line) const { return decode(bytes(line)); }

    // What there is of a line not finished yet; empty when none.
    QByteArrayView unfinishedBytes() const;
    // That line as far as it can be shown yet: without a UTF-8 character still incomplete.
    QString unfinishedText() const;

    // The longest line so far in bytes, dropped and unfinished ones included.
    qsizetype longestLine() const { return m_longestLine; }

    // UTF-8 as shown: invalid bytes and NUL become U+FFFD.
    static QString decode(QByteArrayView bytes);
    // The same for the start of a line: a UTF-8 character still incomplete at its end is left out.
    static QString decodeUnfinished(QByteArrayView bytes);

private:
    struct Block;
    struct BlockFree
    {
        qsizetype size; // of the memory
        void operator()(char *data) const;
    };
    static char *allocateMemory(qsizetype size);
    using BlockData = std::unique_ptr<char, BlockFree>;
    struct Block
    {
        BlockData data;
        qsizetype used = 0;
        qint64 firstLine = 0; // the first line that starts in it
    };
    // Copies as much of `bytes` as the newest block takes; returns how much it took.
    qsizetype store(QByteArrayView bytes);
    // Finds the lines that the bytes from m_scanned on complete.
    void scan();
    void completeLine(qsizetype end, qsizetype next);
    void startBlock();
    BlockData allocateBlock();
    void dropOldest();
    // The block that holds a kept line, by its place in m_blocks.
    size_t blockOf(qint64 line) const;

    Limits m_limits;
    std::vector<Block> m_blocks; // oldest first; the last one takes new output
    BlockData m_spare;          // a dropped block, kept for the next one
    // Where each kept complete line starts in its block, in order. It ends where the next one
    // starts, or where its block's bytes end, less its line end.
    QList<quint32> m_starts; // drops its first ones without moving the others
    qint64 m_firstLine = 0;
    qsizetype m_openStart = 0;  // where the unfinished line starts in the newest block
    qsizetype m_scanned = 0;    // how far the newest block was searched for line ends
    bool m_afterCr = false;     // the latest line ended at a CR: an LF right after it belongs to it
    qsizetype m_longestLine = 0;
};
