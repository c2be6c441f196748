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

    // Every file's breakpoints: those of open windows as they are now, the others as kept.
    DebugSession::Breakpoints all() const;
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
};
