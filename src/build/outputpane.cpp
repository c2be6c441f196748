#include "build/outputpane.h"

#include "build/toolrunner.h"
#include "editing/highlightcolours.h"
#include "editing/quietaccessibility.h"
#include "editing/textfont.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
// A line longer than this is shown in pieces, so that a tool printing megabytes without a line
// end is seen as it goes and no single line grows too long to lay out.
constexpr qsizetype longestShownLine = 16384;
// Output is gathered for this long before it is shown: one document change per batch, not per line.
constexpr int flushInterval = 50;
// While a flood goes in, the view follows its end this often: each new view of it is laid out anew.
constexpr int followInterval = 250;
// A tool may print megabytes within milliseconds. At most this much is shown at once, the rest on
// the next turn of the event loop, so that the window keeps painting and answering meanwhile.
constexpr int sliceLines = 16384;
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

// The text as the view shows it: UTF-8, with each invalid sequence and each NUL byte
// replaced by U+FFFD. `text` is `bytes` decoded.
QByteArray shownBytes(const QByteArray &bytes, QString &text)
{
    text = QString::fromUtf8(bytes);
    const bool hasNul = text.contains(QChar(0));
    if (hasNul)
        text.replace(QChar(0), QChar::ReplacementCharacter);
    // Valid UTF-8 without NUL decodes without replacements and is shown as it came.
    if (!hasNul && !text.contains(QChar::ReplacementCharacter))
        return bytes;
    return text.toUtf8();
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

    m_view = new QsciScintilla(this);
    m_view->setObjectName(QStringLiteral("OutputText"));
    m_view->setAccessibleName(QStringLiteral("Tool output"));
    quietAccessibilityWhileUnused(m_view);
    m_view->setUtf8(true);
    m_view->setWrapMode(QsciScintilla::WrapNone);
    m_view->setReadOnly(true);
    m_view->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
    for (int margin = 0; margin < 3; ++margin)
        m_view->setMarginWidth(margin, 0);
    m_view->SendScintilla(QsciScintilla::SCI_SETMARGINLEFT, 0UL, 4L);
    // A horizontal scroll bar only when a line is wider than the pane.
    m_view->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
    m_view->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
    setUpStyles();
    // Lines once laid out stay so while on screen: a flood of long lines is laid out once each.
    m_view->SendScintilla(QsciScintilla::SCI_SETLAYOUTCACHE, QsciScintilla::SC_CACHE_PAGE);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    setWidget(m_view);

    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] {
        if (showSlice())
            m_flushTimer.start(0);
    });
}

void OutputPane::setUpStyles()
{
    const QPalette palette = m_view->palette();
    const bool dark = isDarkPalette(palette);
    setStyleFont(*m_view, QsciScintilla::STYLE_DEFAULT);
    m_view->SendScintilla(QsciScintilla::SCI_STYLESETFORE, QsciScintilla::STYLE_DEFAULT,
                          palette.color(QPalette::Text));
    m_view->SendScintilla(QsciScintilla::SCI_STYLESETBACK, QsciScintilla::STYLE_DEFAULT,
                          palette.color(QPalette::Base));
    m_view->SendScintilla(QsciScintilla::SCI_STYLECLEARALL);
    m_view->SendScintilla(QsciScintilla::SCI_STYLESETBOLD, Note, 1L);
    const QColor errorColour = dark ? QColor(0xff, 0x8a, 0x8a) : QColor(0xb0, 0x00, 0x20);
    const QColor warningColour = dark ? QColor(0xe6, 0xc4, 0x6a) : QColor(0x8a, 0x5a, 0x00);
    for (const auto &[style, colour] : {std::pair{Error, errorColour}, std::pair{Warning, warningColour}}) {
        m_view->SendScintilla(QsciScintilla::SCI_STYLESETFORE, style, colour);
        m_view->SendScintilla(QsciScintilla::SCI_STYLESETUNDERLINE, style, 1L);
        // A hotspot shows the pointing hand over a link.
        m_view->SendScintilla(QsciScintilla::SCI_STYLESETHOTSPOT, style, 1L);
    }
}

void OutputPane::clear()
{
    m_flushTimer.stop();
    m_view->setReadOnly(false);
    m_view->SendScintilla(QsciScintilla::SCI_CLEARALL);
    m_view->setReadOnly(true);
    m_allocated = 0;
    m_sinceFollowed.invalidate();
    m_pending.clear();
    m_partialStart = -1;
    m_runOver = false;
    m_parser = ErrorLineParser();
    m_links.clear();
    m_current = -1;
}

long OutputPane::append(QByteArrayView bytes, Style style)
{
    const long start = m_view->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    if (bytes.isEmpty())
        return start;
    // Room for half as much again at each growth: growing by the text control's own small steps
    // would copy the whole text over and over while a flood comes in.
    const long needed = start + long(bytes.size());
    if (needed > m_allocated) {
        m_allocated = needed + needed / 2;
        m_view->SendScintilla(QsciScintilla::SCI_ALLOCATE, static_cast<unsigned long>(m_allocated));
    }
    // The user cannot change the text; the pane can.
    m_view->setReadOnly(false);
    m_view->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                          bytes.data());
    m_view->setReadOnly(true);
    if (style != Plain) {
        m_view->SendScintilla(QsciScintilla::SCI_STARTSTYLING, start);
        m_view->SendScintilla(QsciScintilla::SCI_SETSTYLING, static_cast<unsigned long>(bytes.size()), style);
    }
    return start;
}

void OutputPane::beginRun(const QString &commandLine, const QString &workingFolder, bool unsavedChanges)
{
    clear();
    m_workingFolder = workingFolder;
    append(QStringLiteral("Running: %1\n").arg(commandLine).toUtf8(), Note);
    append(QStringLiteral("In folder: %1\n").arg(QDir::toNativeSeparators(workingFolder)).toUtf8(), Note);
    if (unsavedChanges)
        append("The document has unsaved changes: the tool sees the file as it was last saved.\n", Note);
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
    append((closingLine(result) + u'\n').toUtf8(), Note);
    scrollToEnd();
}

void OutputPane::showMessage(const QString &text)
{
    clear();
    append((text + u'\n').toUtf8(), Note);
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
            shown = lineLength;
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
    QString text; // for the error-line parser
    const QByteArray lines = shownBytes(takeSlice(), text);
    const bool more = hasShowableOutput();

    if (m_partialStart >= 0) {
        m_view->setReadOnly(false);
        m_view->SendScintilla(QsciScintilla::SCI_DELETERANGE, m_partialStart,
                              m_view->SendScintilla(QsciScintilla::SCI_GETLENGTH) - m_partialStart);
        m_view->setReadOnly(true);
        m_partialStart = -1;
    }
    // The same lines as bytes and as text, side by side. Plain lines go into the view together,
    // in one insertion per run of them.
    qsizetype plainStart = 0;
    for (qsizetype lineStart = 0, textStart = 0; lineStart < lines.size();) {
        const qsizetype lineEnd = lines.indexOf('\n', lineStart);
        const qsizetype textEnd = text.indexOf(u'\n', textStart);
        std::optional<Diagnostic> diagnostic = m_parser.parseLine(QStringView(text).sliced(textStart, textEnd - textStart));
        if (diagnostic) {
            append(QByteArrayView(lines).sliced(plainStart, lineStart - plainStart));
            addLink(QByteArrayView(lines).sliced(lineStart, lineEnd - lineStart), *diagnostic);
            plainStart = lineEnd + 1;
        }
        lineStart = lineEnd + 1;
        textStart = textEnd + 1;
    }
    append(QByteArrayView(lines).sliced(plainStart));
    // What there is of the unfinished line is shown now and replaced when more comes.
    if (!more && !m_pending.isEmpty())
        m_partialStart = append(shownBytes(m_pending.left(completeUtf8Length(m_pending)), text));
    if (!more || !m_sinceFollowed.isValid() || m_sinceFollowed.hasExpired(followInterval))
        scrollToEnd();
    return more;
}

void OutputPane::addLink(QByteArrayView line, Diagnostic diagnostic)
{
    if (!diagnostic.file.isEmpty())
        diagnostic.file = QDir::cleanPath(QDir(m_workingFolder).absoluteFilePath(diagnostic.file));
    const long start = append(line, diagnostic.severity == Severity::Error ? Error : Warning);
    m_links.push_back({start, start + long(line.size()), std::move(diagnostic)});
    append("\n");
}

void OutputPane::scrollToEnd()
{
    m_sinceFollowed.start();
    // The caret goes to the end without the view following it sideways, which would lay out the
    // whole of a long last line.
    m_view->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, m_view->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    const long linesOnScreen = m_view->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    m_view->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, std::max(0L, m_view->lines() - linesOnScreen));
}

int OutputPane::linkAt(long position) const
{
    // The last link that starts at or before the position, if the position lies on it.
    const auto after = std::upper_bound(m_links.begin(), m_links.end(), position,
                                        [](long at, const Link &link) { return at < link.start; });
    if (after == m_links.begin() || position > std::prev(after)->end)
        return -1;
    return int(std::prev(after) - m_links.begin());
}

void OutputPane::activate(int linkIndex)
{
    m_current = linkIndex;
    const Link &link = m_links[size_t(linkIndex)];
    m_view->SendScintilla(QsciScintilla::SCI_SETSEL, link.start, link.end);
    emit diagnosticActivated(link.diagnostic);
}

void OutputPane::activateClickedLink()
{
    // A drag that selected text is not a click on a link.
    if (m_view->hasSelectedText())
        return;
    const int link = linkAt(m_view->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
    if (link >= 0)
        activate(link);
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
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The text control places the caret, or ends a selection, on this release: the link is
        // looked at once it has.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            QMetaObject::invokeMethod(this, &OutputPane::activateClickedLink, Qt::QueuedConnection);
    } else if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int link = linkAt(m_view->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
            if (link >= 0) {
                activate(link);
                return true;
            }
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
