#include "toolrun/outputpane.h"

#include "toolrun/toolrunner.h"
#include "editing/highlightcolours.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

namespace {
// A line longer than this is shown in pieces, so that a tool printing megabytes without a line
// end is seen as it goes and no single line grows too long to lay out.
constexpr qsizetype longestShownLine = 16384;
// Output is gathered for this long before it is shown: one document change per batch, not per line.
constexpr int flushInterval = 50;
// A tool may print megabytes within milliseconds. At most this much is shown at once, the rest on
// the next turn of the event loop, so that the window keeps painting and answering meanwhile.
constexpr int sliceLines = 4000;
constexpr qsizetype sliceBytes = 1024 * 1024;

// The length of a piece of at most `limit` bytes that does not split a UTF-8 sequence.
qsizetype utf8Boundary(QByteArrayView bytes, qsizetype limit)
{
    qsizetype end = limit;
    if (end >= bytes.size())
        return bytes.size();
    // Step back over at most three continuation bytes to the start of their character.
    for (int i = 0; i < 3 && (uchar(bytes[end]) & 0xC0) == 0x80 && end > 1; ++i)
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
    m_errorFormat.setFontUnderline(true);
    m_warningFormat.setFontUnderline(true);

    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] {
        if (showSlice())
            m_flushTimer.start(0);
    });
}

void OutputPane::clear()
{
    m_flushTimer.stop();
    m_view->clear();
    m_pending.clear();
    m_partialStart = -1;
    m_runOver = false;
    m_parser = ErrorLineParser();
    m_links.clear();
    m_current = -1;
}

void OutputPane::beginRun(const QString &commandLine, const QString &workingFolder, bool unsavedChanges)
{
    clear();
    m_workingFolder = workingFolder;
    // Taken afresh for each run, so that links stay readable after a switch to a dark theme.
    const bool dark = isDarkPalette(m_view->palette());
    m_errorFormat.setForeground(dark ? QColor(0xff, 0x8a, 0x8a) : QColor(0xb0, 0x00, 0x20));
    m_warningFormat.setForeground(dark ? QColor(0xe6, 0xc4, 0x6a) : QColor(0x8a, 0x5a, 0x00));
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
        m_flushTimer.start(flushInterval);
}

void OutputPane::endRun(const ToolResult &result)
{
    m_flushTimer.stop();
    m_runOver = true;
    while (showSlice()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Cleared meanwhile by something on the event loop: what is left of this run belongs to
        // no one, and its end is not to be shown under another run.
        if (!m_runOver)
            return;
    }
    endCursor().insertText(closingLine(result) + u'\n', m_noteFormat);
    showFirstDiagnostic();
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

bool OutputPane::hasShowableOutput() const
{
    if (m_runOver || m_pending.size() > longestShownLine)
        return !m_pending.isEmpty();
    return m_pending.contains('\n');
}

QByteArray OutputPane::takeSlice()
{
    QByteArray lines;
    qsizetype taken = 0;
    for (int count = 0; count < sliceLines && lines.size() < sliceBytes; ++count) {
        const QByteArrayView rest = QByteArrayView(m_pending).sliced(taken);
        // The line end is looked for only as far as a piece reaches, not through megabytes.
        const qsizetype lineEnd = rest.first(std::min(rest.size(), longestShownLine + 2)).indexOf('\n');
        const bool crlf = lineEnd > 0 && rest[lineEnd - 1] == '\r';
        const qsizetype lineLength = lineEnd < 0 ? rest.size() : lineEnd - (crlf ? 1 : 0);
        qsizetype shown = 0; // bytes shown as the line
        qsizetype used = 0;  // bytes taken from the pending output, its line end included
        if (lineLength > longestShownLine) {
            shown = used = utf8Boundary(rest, longestShownLine);
        } else if (lineEnd >= 0) {
            shown = lineEnd;
            used = lineEnd + 1;
        } else if (m_runOver && !rest.isEmpty()) {
            shown = used = rest.size();
        } else {
            break;
        }
        lines += rest.first(shown);
        lines += '\n';
        taken += used;
    }
    m_pending.remove(0, taken);
    return lines;
}

bool OutputPane::showSlice()
{
    QString text = QString::fromUtf8(takeSlice());
    text.replace(QChar(0), QChar::ReplacementCharacter);
    const bool more = hasShowableOutput();

    QTextCursor cursor = endCursor();
    cursor.beginEditBlock();
    if (m_partialStart >= 0) {
        cursor.setPosition(m_partialStart, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_partialStart = -1;
    }
    // Plain lines go into the document together, in one insertion per run of them.
    QString plain;
    for (qsizetype lineStart = 0; lineStart < text.size();) {
        const qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        QStringView line = QStringView(text).sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        std::optional<Diagnostic> diagnostic = m_parser.parseLine(line);
        if (!diagnostic) {
            plain += line;
            plain += u'\n';
            continue;
        }
        cursor.insertText(plain, m_plainFormat);
        plain.clear();
        addLink(cursor, line.toString(), *diagnostic);
    }
    cursor.insertText(plain, m_plainFormat);
    // What there is of the unfinished line is shown now and replaced when more comes.
    if (!more && !m_pending.isEmpty()) {
        m_partialStart = cursor.position();
        cursor.insertText(QString::fromUtf8(m_pending.left(completeUtf8Length(m_pending))), m_plainFormat);
    }
    cursor.endEditBlock();
    scrollToEnd();
    return more;
}

void OutputPane::addLink(QTextCursor &cursor, const QString &line, Diagnostic diagnostic)
{
    if (!diagnostic.file.isEmpty())
        diagnostic.file = QDir::cleanPath(QDir(m_workingFolder).absoluteFilePath(diagnostic.file));
    const QTextCharFormat &format = diagnostic.severity == Severity::Error ? m_errorFormat : m_warningFormat;
    const int lastBlock = cursor.blockNumber();
    // The earlier lines of a message spread over several are shown already, as plain lines.
    const int earliest = m_links.empty() ? 0 : m_links.back().lastBlock + 1;
    const int firstBlock = std::max({lastBlock - diagnostic.outputLines + 1, earliest, 0});
    if (firstBlock < lastBlock) {
        QTextCursor earlier(m_view->document()->findBlockByNumber(firstBlock));
        earlier.setPosition(cursor.position() - 1, QTextCursor::KeepAnchor); // before the last '\n'
        earlier.setCharFormat(format);
    }
    m_links.push_back({firstBlock, lastBlock, std::move(diagnostic)});
    cursor.insertText(line, format);
    cursor.insertText(QStringLiteral("\n"), m_plainFormat);
}

void OutputPane::scrollToEnd()
{
    m_view->setTextCursor(endCursor());
    m_view->ensureCursorVisible();
}

void OutputPane::showFirstDiagnostic()
{
    if (m_links.empty()) {
        scrollToEnd();
        return;
    }
    selectLink(0);
    // At the top, so that a message of several lines is seen whole even in a low pane.
    m_view->verticalScrollBar()->setValue(m_links.front().firstBlock);
}

std::vector<Diagnostic> OutputPane::diagnostics() const
{
    std::vector<Diagnostic> all;
    all.reserve(m_links.size());
    for (const Link &link : m_links)
        all.push_back(link.diagnostic);
    return all;
}

int OutputPane::linkAt(int blockNumber) const
{
    const auto found = std::lower_bound(m_links.begin(), m_links.end(), blockNumber,
                                        [](const Link &link, int number) { return link.lastBlock < number; });
    if (found == m_links.end() || found->firstBlock > blockNumber)
        return -1;
    return int(found - m_links.begin());
}

void OutputPane::selectLink(int linkIndex)
{
    const Link &link = m_links[size_t(linkIndex)];
    QTextCursor lines(m_view->document()->findBlockByNumber(link.firstBlock));
    const QTextBlock last = m_view->document()->findBlockByNumber(link.lastBlock);
    lines.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    m_view->setTextCursor(lines);
    m_view->ensureCursorVisible();
}

void OutputPane::activate(int linkIndex)
{
    m_current = linkIndex;
    selectLink(linkIndex);
    emit diagnosticActivated(m_links[size_t(linkIndex)].diagnostic);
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
        } else if (event->type() == QEvent::MouseButtonPress) {
            m_pressedAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A drag that selected text is not a click on a link.
            const bool dragged = (mouse->position().toPoint() - m_pressedAt).manhattanLength()
                >= QApplication::startDragDistance();
            if (mouse->button() == Qt::LeftButton && !dragged) {
                const int link = linkAt(m_view->cursorForPosition(mouse->position().toPoint()).blockNumber());
                if (link >= 0) {
                    activate(link);
                    // The view would otherwise drop the link's selection, when the click fell
                    // inside the selection there was.
                    return true;
                }
            }
        }
    } else if (watched == m_view && event->type() == QEvent::ShortcutOverride
               && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // The copy key takes what is selected here; the Edit menu's Copy, which the key would
        // otherwise trigger, copies from the editor.
        event->accept();
        return true;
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
