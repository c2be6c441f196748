// Any tool output through the line store and the error-line parser: no crash; the lines hold
// every byte but the line ends, none longer than a piece; every diagnostic names a file, a line
// from 1 on, and a column from 0 (none) to the widest source line there can be; and the parser
// reads each line alike as text and as bytes; make's directory lines never lead out of absolute
// folders.
#include "core/errorparser.h"
#include "core/makedirectories.h"
#include "core/outputlines.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
bool same(const std::optional<Diagnostic> &a, const std::optional<Diagnostic> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->file == b->file && a->line == b->line && a->column == b->column && a->severity == b->severity
        && a->message == b->message && a->outputLines == b->outputLines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray output(reinterpret_cast<const char *>(data), qsizetype(size));
    // Small pieces and blocks, and chunks of a size the input chooses, so that line ends fall at
    // every place a chunk, a piece or a block can end.
    OutputLines::Limits limits;
    limits.pieceBytes = 16;
    limits.blockBytes = 64;
    // Every line is kept, so that every byte can be compared: this target cannot see a limit of
    // the line store go missing. fuzz_segmenttable reads through the store as a run has it.
    limits.keptBytes = qsizetype(1) << 40;
    limits.keptLines = qsizetype(1) << 40;
    OutputLines lines(limits);
    const qsizetype chunk = output.isEmpty() ? 1 : uchar(output[0]) % 37 + 1;
    for (qsizetype at = 0; at < output.size(); at += chunk)
        lines.append(QByteArrayView(output).sliced(at, std::min(chunk, output.size() - at)));
    lines.finish();

    QByteArray kept;
    ErrorLineParser textParser;
    ErrorLineParser bytesParser;
    MakeDirectoryTracker folders(QStringLiteral("/run"));
    for (qint64 line = lines.firstLine(); line < lines.endLine(); ++line) {
        const QByteArrayView bytes = lines.bytes(line);
        if (bytes.size() > limits.pieceBytes || bytes.contains('\n') || bytes.contains('\r'))
            std::abort();
        folders.readLine(bytes);
        if (!folders.folder().startsWith(u'/'))
            std::abort();
        kept += bytes;
        const std::optional<Diagnostic> diagnostic = textParser.parseLine(QString::fromUtf8(bytes));
        if (!same(diagnostic, bytesParser.parseLine(bytes)))
            std::abort();
        if (!diagnostic)
            continue;
        if (diagnostic->line < 1 || diagnostic->column < 0 || diagnostic->file.isEmpty())
            std::abort();
        if (diagnostic->column > 65536)
            std::abort();
    }
    QByteArray withoutLineEnds = output;
    withoutLineEnds.removeIf([](char byte) { return byte == '\r' || byte == '\n'; });
    if (kept != withoutLineEnds)
        std::abort();
    return 0;
}
