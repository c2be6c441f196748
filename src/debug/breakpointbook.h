#pragma once

#include "emulator/debugsession.h"

#include <QObject>

class EditorWindows;
class TFormEdit;

// The user's breakpoints: drawn in the margins of the editor windows, where they move with the
// text, and kept by file name when a window closes, so that a file opened again has them back
// and a session still stops there.
class BreakpointBook : public QObject
{
    Q_OBJECT

public:
    explicit BreakpointBook(EditorWindows &editors, QObject *parent = nullptr);

    // A breakpoint as the Breakpoints list shows it.
    struct Line
    {
        QString fileName;
        int line = 0;
        bool enabled = true;
    };

    // Every file's enabled breakpoints: those of open windows as they are now, the others as kept.
    DebugSession::Breakpoints all() const;
    // Every breakpoint, enabled or not, by file and line.
    QList<Line> list() const;
    void setEnabled(const QString &fileName, int line, bool enabled);
    void remove(const QString &fileName, int line);
    // Sets or clears the breakpoint on the caret's line.
    void toggleAtCaret(TFormEdit *editor);
    // A breakpoint on a line without code is drawn on the line where the game stops instead.
    void move(const QString &fileName, int fromLine, int toLine);

signals:
    // A breakpoint was set, cleared or moved.
    void changed();

private:
    void attach(TFormEdit *editor);
    void restore(TFormEdit *editor);
    void keep(TFormEdit *editor);

    EditorWindows &m_editors;
    // Clean absolute file name -> 1-based lines, as each window last had them.
    QMap<QString, QList<int>> m_kept;
    QMap<QString, QList<int>> m_keptDisabled;
};
