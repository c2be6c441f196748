/*
 * Ties a tool run to the output list. beginRun() and showMessage() reset the model through
 * start(). appendOutput() stores bytes at once but batches their display behind a single-shot
 * timer. endRun() stops the timer, finishes the model with a line saying how the run ended, and
 * brings the first diagnostic into view. nextError() and previousError() step through the links,
 * remembering in m_currentLink the first output line of the last activated one; clicks and Return
 * on a row arrive through the view's rowActivated.
 */
#include "toolrun/outputpane.h"

#include "platform/highlightcolours.h"
#include "toolrun/outputmodel.h"
#include "toolrun/outputview.h"
#include "toolrun/toolrunner.h"

#include <QDir>
#include <QFontDatabase>
#include <algorithm>

namespace {
// Output is shown this long after it arrives: one change of the view for a batch of lines.
constexpr int showInterval = 30;

QString seconds(qint64 milliseconds)
{
    // Example: 1234 ms gives "1.23 s".
    return QStringLiteral("%1 s").arg(milliseconds / 1000.0, 0, 'f', 2);
}

QString closingLine(const ToolResult &result)
{
    // Exited and CouldNotStart return here; a stopped run falls through to tell a signal from a
    // plain stop.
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

OutputPane::OutputPane(QWidget *parent)
    : QDockWidget(QStringLiteral("Output"), parent), m_model(new OutputModel(this)), m_view(new OutputView(this))
{
    setObjectName(QStringLiteral("OutputPane"));
    setAccessibleName(QStringLiteral("Output"));

    m_view->setObjectName(QStringLiteral("OutputText"));
    m_view->setAccessibleName(QStringLiteral("Tool output"));
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->setModel(m_model);
    connect(m_view, &OutputView::rowActivated, this, &OutputPane::activateRow);
    setWidget(m_view);

    // The pane's showings come only from this timer while output flows.
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &OutputPane::showOutput);
}

void OutputPane::start(const QStringList &notes, const QString &workingFolder)
{
    // A pending showing is dropped; the new run schedules its own at its first output.
    m_showTimer.stop();
    // −1 makes nextError() start at the first link.
    m_currentLink = -1;
    // Taken afresh for each run, so that links stay readable after a switch to a dark theme.
    const bool dark = isDarkPalette(m_view->palette());
    m_model->setLinkColours(dark ? QColor(0xff, 0x8a, 0x8a) : QColor(0xb0, 0x00, 0x20),
                            dark ? QColor(0xe6, 0xc4, 0x6a) : QColor(0x8a, 0x5a, 0x00));
    m_model->start(notes, workingFolder);
    // Narrows the width to the new notes, since the previous run's longest line is gone.
    m_view->setWidestRow(m_model->widestRow());
    emit filled();
}

void OutputPane::beginRun(const QString &commandLine, const QString &workingFolder, bool unsavedChanges)
{
    QStringList notes{QStringLiteral("Running: %1").arg(commandLine),
                      QStringLiteral("In folder: %1").arg(QDir::toNativeSeparators(workingFolder))};
    if (unsavedChanges) {
        notes << QStringLiteral("The document has unsaved changes: the tool sees the file as it was last "
                                "saved.");
    }
    start(notes, workingFolder);
}

void OutputPane::appendOutput(const QByteArray &bytes)
{
    m_model->append(bytes);
    // Not restarted while it runs, so a steady stream still shows every showInterval ms instead of
    // waiting for the output to pause.
    if (!m_showTimer.isActive())
        m_showTimer.start(showInterval);
}

void OutputPane::showOutput()
{
    m_model->show();
    m_view->setWidestRow(m_model->widestRow());
    m_view->scrollToBottom();
}

void OutputPane::endRun(const ToolResult &result)
{
    // finish() shows the rest itself, so the pending showing is not needed.
    m_showTimer.stop();
    m_model->finish({closingLine(result)});
    m_view->setWidestRow(m_model->widestRow());
    showFirstDiagnostic();
}

void OutputPane::showMessage(const QString &text)
{
    start({text}, QString());
}

int OutputPane::diagnosticCount() const
{
    return int(m_model->diagnostics().links().size());
}

std::vector<Diagnostic> OutputPane::diagnostics() const
{
    std::vector<Diagnostic> all;
    all.reserve(m_model->diagnostics().links().size());
    for (const OutputDiagnostics::Link &link : m_model->diagnostics().links())
        all.push_back(link.diagnostic);
    return all;
}

void OutputPane::selectLink(const OutputDiagnostics::Link &link)
{
    // The rows come clamped by the model, so a link whose first lines were dropped still selects
    // what remains.
    const QModelIndex first = m_model->index(m_model->firstRowOf(link));
    const QModelIndex last = m_model->index(m_model->lastRowOf(link));
    // NoUpdate moves the current row to the link's first line without touching the selection,
    // which the next call replaces.
    m_view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    m_view->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    // The whole message in sight, its first line before all.
    m_view->scrollTo(last);
    m_view->scrollTo(first);
}

void OutputPane::activate(const OutputDiagnostics::Link &link)
{
    // Kept as a line number, not an index, so it still orders against the links found as more
    // output arrives.
    m_currentLink = link.firstLine;
    selectLink(link);
    const Diagnostic diagnostic = link.diagnostic; // whatever the receivers do to the output
    emit diagnosticActivated(diagnostic);
}

void OutputPane::activateRow(int row)
{
    if (const OutputDiagnostics::Link *link = m_model->linkAt(row))
        activate(*link);
}

bool OutputPane::nextError()
{
    const auto &links = m_model->diagnostics().links();
    if (links.empty())
        return false;
    // The first link starting after the one stepped to last; past the last link it wraps to the
    // first. With m_currentLink at −1 every link qualifies, so the first is taken.
    const auto next = std::find_if(links.begin(), links.end(),
                                   [this](const OutputDiagnostics::Link &link) { return link.firstLine > m_currentLink; });
    activate(next == links.end() ? links.front() : *next);
    return true;
}

bool OutputPane::previousError()
{
    const auto &links = m_model->diagnostics().links();
    if (links.empty())
        return false;
    // The newest link starting before the current one; with no current link (−1) none qualifies,
    // and it wraps to the last.
    const auto previous = std::find_if(links.rbegin(), links.rend(), [this](const OutputDiagnostics::Link &link) {
        return m_currentLink >= 0 && link.firstLine < m_currentLink;
    });
    activate(previous == links.rend() ? links.back() : *previous);
    return true;
}

void OutputPane::showFirstDiagnostic()
{
    const auto &links = m_model->diagnostics().links();
    if (links.empty()) {
        m_view->scrollToBottom();
        return;
    }
    // Selects without activating, so m_currentLink stays −1 and the next nextError() activates
    // this same first link.
    selectLink(links.front());
    // At the top, so that a message of several lines is seen whole even in a low pane.
    m_view->scrollTo(m_model->index(m_model->firstRowOf(links.front())), QAbstractItemView::PositionAtTop);
}
