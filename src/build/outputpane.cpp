#include "build/outputpane.h"

#include "build/toolrunner.h"

#include <QDir>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>

namespace {
// A line longer than this is shown in pieces, so that a tool printing megabytes without a line
// end is seen as it goes and no single line grows too long to lay out.
constexpr qsizetype longestShownLine = 16384;
// Output is gathered for this long before it is shown: one document change per batch, not per line.
constexpr int flushInterval = 50;

// Where to end a piece of at most `limit` bytes without splitting a UTF-8 sequence.
qsizetype utf8Boundary(const QByteArray &bytes, qsizetype start, qsizetype limit)
{
    qsizetype end = start + limit;
    if (end >= bytes.size())
        return bytes.size();
    // Step back over at most three continuation bytes to the start of their character.
    for (int i = 0; i < 3 && (uchar(bytes[end]) & 0xC0) == 0x80 && end > start + 1; ++i)
        --end;
    return end;
}

// The length of `bytes` without an unfinished UTF-8 sequence at its end.
qsizetype completeUtf8Length(const QByteArray &bytes)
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

QString seconds(qint64 milliseconds)
{
    return QStringLiteral("%1 s").arg(milliseconds / 1000.0, 0, 'f', 2);
}

QString closingLine(const ToolResult &result)
{
    switch (result.outcome) {
    case ToolResult::Outcome::Exited:
        return QStringLiteral("Exited with code %1 after %2").arg(result.exitCode).arg(seconds(result.elapsedMs));
    case ToolResult::Outcome::CouldNotStart:
        return QStringLiteral("Could not start: %1").arg(result.error);
    case ToolResult::Outcome::Stopped:
        break;
    }
    if (result.signal != 0)
        return QStringLiteral("Ended by signal %1 after %2").arg(result.signal).arg(seconds(result.elapsedMs));
    return QStringLiteral("Stopped after %1").arg(seconds(result.elapsedMs));
}
} // namespace

OutputPane::OutputPane(QWidget *parent) : QDockWidget(QStringLiteral("Output"), parent)
{
    setObjectName(QStringLiteral("OutputPane"));
    setAccessibleName(QStringLiteral("Output"));

    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("OutputText"));
    m_view->setAccessibleName(QStringLiteral("Tool output"));
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setUndoRedoEnabled(false);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_view->viewport()->setMouseTracking(true);
    setWidget(m_view);

    m_noteFormat.setFontWeight(QFont::Bold);
    m_errorFormat.setForeground(QColor(0xb0, 0x00, 0x20));
    m_errorFormat.setFontUnderline(true);
    m_warningFormat.setForeground(QColor(0x8a, 0x5a, 0x00));
    m_warningFormat.setFontUnderline(true);

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(flushInterval);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { flush(false); });
}

void OutputPane::clear()
{
    m_flushTimer.stop();
    m_view->clear();
    m_pending.clear();
    m_partialStart = -1;
    m_parser = ErrorLineParser();
    m_links.clear();
    m_current = -1;
}

void OutputPane::beginRun(const QString &commandLine, const QString &workingFolder, bool unsavedChanges)
{
    clear();
    m_workingFolder = workingFolder;
    QTextCursor cursor = endCursor();
    cursor.insertText(QStringLiteral("Running: %1\n").arg(commandLine), m_noteFormat);
    cursor.insertText(QStringLiteral("In folder: %1\n").arg(QDir::toNativeSeparators(workingFolder)), m_noteFormat);
    if (unsavedChanges) {
        cursor.insertText(QStringLiteral("The document has unsaved changes: the tool sees the file "
                                         "as it was last saved.\n"),
                          m_noteFormat);
    }
}

void OutputPane::appendOutput(const QByteArray &bytes)
{
    m_pending += bytes;
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void OutputPane::endRun(const ToolResult &result)
{
    flush(true);
    endCursor().insertText(closingLine(result) + u'\n', m_noteFormat);
    scrollToEnd();
}

void OutputPane::showMessage(const QString &text)
{
    clear();
    endCursor().insertText(text + u'\n', m_noteFormat);
}

QTextCursor OutputPane::endCursor() const
{
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

QByteArray OutputPane::takeShowableLines(bool final)
{
    const qsizetype lastLineEnd = m_pending.lastIndexOf('\n');
    qsizetype taken = lastLineEnd + 1;
    QByteArray lines = m_pending.left(taken);
    // An unfinished line is cut into pieces once it is long enough; at the end it is shown whole.
    while (m_pending.size() - taken >= longestShownLine || (final && taken < m_pending.size())) {
        const qsizetype end = utf8Boundary(m_pending, taken, longestShownLine);
        lines += QByteArrayView(m_pending).sliced(taken, end - taken);
        lines += '\n';
        taken = end;
    }
    m_pending.remove(0, taken);
    return lines;
}

void OutputPane::flush(bool final)
{
    m_flushTimer.stop();
    const QString text = QString::fromUtf8(takeShowableLines(final));

    QTextCursor cursor = endCursor();
    cursor.beginEditBlock();
    if (m_partialStart >= 0) {
        cursor.setPosition(m_partialStart, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_partialStart = -1;
    }
    QString plain;
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        const qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        QStringView line = QStringView(text).sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        do {
            QString piece = line.left(longestShownLine).toString();
            line = line.sliced(piece.size());
            piece.replace(QChar(0), QChar::ReplacementCharacter);
            std::optional<Diagnostic> diagnostic = m_parser.parseLine(piece);
            if (!diagnostic) {
                plain += piece;
                plain += u'\n';
                continue;
            }
            cursor.insertText(plain, m_plainFormat);
            plain.clear();
            addLink(cursor, piece, *diagnostic);
        } while (!line.isEmpty());
    }
    cursor.insertText(plain, m_plainFormat);
    // What there is of the unfinished line is shown now and replaced when more comes.
    if (!m_pending.isEmpty()) {
        m_partialStart = cursor.position();
        cursor.insertText(QString::fromUtf8(m_pending.left(completeUtf8Length(m_pending))), m_plainFormat);
    }
    cursor.endEditBlock();
    scrollToEnd();
}

void OutputPane::addLink(QTextCursor &cursor, const QString &line, Diagnostic diagnostic)
{
    if (!diagnostic.file.isEmpty())
        diagnostic.file = QDir::cleanPath(QDir(m_workingFolder).absoluteFilePath(diagnostic.file));
    const bool error = diagnostic.severity == Severity::Error;
    m_links.push_back({cursor.blockNumber(), std::move(diagnostic)});
    cursor.insertText(line, error ? m_errorFormat : m_warningFormat);
    cursor.insertText(QStringLiteral("\n"), m_plainFormat);
}

void OutputPane::scrollToEnd()
{
    m_view->setTextCursor(endCursor());
    m_view->ensureCursorVisible();
}

int OutputPane::linkAt(int blockNumber) const
{
    const auto found = std::lower_bound(m_links.begin(), m_links.end(), blockNumber,
                                        [](const Link &link, int number) { return link.blockNumber < number; });
    if (found == m_links.end() || found->blockNumber != blockNumber)
        return -1;
    return int(found - m_links.begin());
}

void OutputPane::activate(int linkIndex)
{
    m_current = linkIndex;
    const Link &link = m_links[size_t(linkIndex)];
    QTextCursor line(m_view->document()->findBlockByNumber(link.blockNumber));
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_view->setTextCursor(line);
    m_view->ensureCursorVisible();
    emit diagnosticActivated(link.diagnostic);
}

bool OutputPane::nextError()
{
    if (m_links.empty())
        return false;
    activate((m_current + 1) % diagnosticCount());
    return true;
}

bool OutputPane::previousError()
{
    if (m_links.empty())
        return false;
    activate(m_current <= 0 ? diagnosticCount() - 1 : m_current - 1);
    return true;
}

bool OutputPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int block = m_view->cursorForPosition(mouse->position().toPoint()).blockNumber();
            m_view->viewport()->setCursor(linkAt(block) >= 0 ? Qt::PointingHandCursor : Qt::IBeamCursor);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A drag that selected text is not a click on a link.
            if (mouse->button() == Qt::LeftButton && !m_view->textCursor().hasSelection()) {
                const int link = linkAt(m_view->cursorForPosition(mouse->position().toPoint()).blockNumber());
                if (link >= 0)
                    activate(link);
            }
        }
    } else if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int link = linkAt(m_view->textCursor().blockNumber());
            if (link >= 0) {
                activate(link);
                return true;
            }
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
