/*
 * Keeps the user's line breakpoints across editor windows: while a file is open they are markers
 * in its window, and copies of them are kept in two maps keyed by clean absolute path, one for
 * enabled lines and one for disabled lines. Each window is attached once, so that its markers are
 * copied after every margin click and when it closes, and it is restored from the maps whenever
 * its file name changes. all and list merge the kept maps with the live markers of open, titled
 * windows, and the live markers win. Every change made through the book emits changed, which the
 * session and the Breakpoints list follow.
 */
#include "debug/breakpointbook.h"

#include "debug/breakpointmarks.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"

#include <QDir>
#include <QFileInfo>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
// The name a session knows a file by.
QString sessionName(const QString &fileName)
{
    // Made absolute, then cleaned, so a relative name and a name with "a/../" for the same file
    // give one key. The maps, find and runToCursor all use this form.
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}
} // namespace

// Windows that are already open are attached and restored here. Later windows arrive through
// added, and fileChanged restores a window whose file name changed.
BreakpointBook::BreakpointBook(EditorWindows &editors, QObject *parent) : QObject(parent), m_editors(editors)
{
    for (TFormEdit *editor : editors.all()) {
        attach(editor);
        restore(editor);
    }
    connect(&editors, &EditorWindows::added, this, &BreakpointBook::attach);
    connect(&editors, &EditorWindows::fileChanged, this, &BreakpointBook::restore);
}

void BreakpointBook::attach(TFormEdit *editor)
{
    QsciScintilla *text = editor->RichEdit1;
    showBreakpointMargin(text);
    // After the margin's own toggle, which was connected first.
    connect(text, &QsciScintilla::marginClicked, this, [this, editor] {
        keep(editor);
        emit changed();
    });
    // Lines added or taken away since moved the markers: kept as they are when the window goes.
    connect(editor, &TFormEdit::closing, this, [this, editor] { keep(editor); });
}

void BreakpointBook::restore(TFormEdit *editor)
{
    const QString name = sessionName(editor->Caption());
    // A file with kept lines gets both its enabled and its disabled markers back. setLinesWith
    // drops any kept line past the file's current end.
    const auto kept = m_kept.constFind(name);
    if (kept != m_kept.cend()) {
        setBreakpointLines(editor->RichEdit1, kept.value());
        setDisabledBreakpointLines(editor->RichEdit1, m_keptDisabled.value(name));
    } else {
        keep(editor); // saved under a new name: its breakpoints go with it
    }
}

void BreakpointBook::keep(TFormEdit *editor)
{
    // An untitled window has no name to key by, so its markers are never kept and are lost with
    // the window.
    if (editor->Untitled())
        return;
    const QString name = sessionName(editor->Caption());
    m_kept.insert(name, breakpointLines(editor->RichEdit1));
    m_keptDisabled.insert(name, disabledBreakpointLines(editor->RichEdit1));
}

QList<BreakpointBook::Line> BreakpointBook::list() const
{
    // Copies, so that the live markers of open windows can replace the kept entries without
    // touching the members.
    QMap<QString, QList<int>> enabled = m_kept;
    QMap<QString, QList<int>> disabled = m_keptDisabled;
    for (TFormEdit *editor : m_editors.all()) {
        if (editor->Untitled())
            continue;
        enabled.insert(sessionName(editor->Caption()), breakpointLines(editor->RichEdit1));
        disabled.insert(sessionName(editor->Caption()), disabledBreakpointLines(editor->RichEdit1));
    }
    QList<Line> lines;
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it) {
        // The enabled and disabled lines of one file are merged and sorted. Enabled {3, 10} and
        // disabled {7} give rows 3, 7 and 10, with 7 shown unchecked. Only files with an entry in
        // the enabled map are walked; keep always fills both maps together.
        QList<int> all = it.value() + disabled.value(it.key());
        std::sort(all.begin(), all.end());
        for (int line : all)
            lines.append({it.key(), line, it.value().contains(line)});
    }
    return lines;
}

void BreakpointBook::setEnabled(const QString &fileName, int line, bool enabled)
{
    const QString name = sessionName(fileName);
    if (TFormEdit *editor = m_editors.find(name)) {
        // Callers give 1-based lines as the list shows them, and the marker functions take 0-based
        // ones. keep runs right after, so the maps match the markers again.
        setBreakpointEnabled(editor->RichEdit1, line - 1, enabled);
        keep(editor);
    } else {
        // For a closed file the line leaves the map it is in and joins the other one, which is
        // kept sorted. If the line was not in the source map, nothing is moved and no signal goes
        // out.
        QList<int> &from = enabled ? m_keptDisabled[name] : m_kept[name];
        if (from.removeAll(line) == 0)
            return;
        QList<int> &to = enabled ? m_kept[name] : m_keptDisabled[name];
        to.append(line);
        std::sort(to.begin(), to.end());
    }
    emit changed();
}

void BreakpointBook::remove(const QString &fileName, int line)
{
    const QString name = sessionName(fileName);
    if (TFormEdit *editor = m_editors.find(name)) {
        const int index = line - 1;
        // toggleBreakpoint sets a breakpoint where there is none, so it is called only when the
        // line holds one, enabled or not; toggling then clears both kinds.
        if (breakpointLines(editor->RichEdit1).contains(line) || disabledBreakpointLines(editor->RichEdit1).contains(line))
            toggleBreakpoint(editor->RichEdit1, index);
        keep(editor);
    } else {
        m_kept[name].removeAll(line);
        m_keptDisabled[name].removeAll(line);
    }
    emit changed();
}

DebugSession::Breakpoints BreakpointBook::all() const
{
    // Only enabled lines go to the session; disabled ones stay in m_keptDisabled.
    DebugSession::Breakpoints all = m_kept;
    for (TFormEdit *editor : m_editors.all()) {
        if (!editor->Untitled())
            all.insert(sessionName(editor->Caption()), breakpointLines(editor->RichEdit1));
    }
    return all;
}

void BreakpointBook::toggleAtCaret(TFormEdit *editor)
{
    int line = 0;
    int index = 0;
    // getCursorPosition gives a 0-based line, which is the form toggleBreakpoint takes.
    editor->RichEdit1->getCursorPosition(&line, &index);
    toggleBreakpoint(editor->RichEdit1, line);
    keep(editor);
    emit changed();
}

void BreakpointBook::move(const QString &fileName, int fromLine, int toLine)
{
    TFormEdit *editor = m_editors.find(fileName);
    if (!editor) {
        // For a closed file only the enabled map is searched. fromLine is removed, and toLine is
        // added unless it is already there, so {4, 6} with 4 moved to 6 becomes {6}.
        const auto kept = m_kept.find(sessionName(fileName));
        if (kept == m_kept.end() || kept->removeAll(fromLine) == 0)
            return;
        if (!kept->contains(toLine))
            kept->append(toLine);
        std::sort(kept->begin(), kept->end());
        emit changed();
        return;
    }
    QsciScintilla *text = editor->RichEdit1;
    const QList<int> lines = breakpointLines(text);
    // lines is read before either toggle, so both checks see the breakpoints as they were before
    // the move.
    if (!lines.contains(fromLine))
        return; // cleared or moved by the user meanwhile
    toggleBreakpoint(text, fromLine - 1);
    // When toLine already holds an enabled breakpoint, only the one at fromLine is cleared, and
    // the two become one.
    if (!lines.contains(toLine))
        toggleBreakpoint(text, toLine - 1);
    keep(editor);
    emit changed();
}
