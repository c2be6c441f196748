#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QString;
class TFormEdit;

// The open editor windows, in the main window's MDI area: which there are, which is active,
// which holds a file, and the one way to go to a place in a file. Every room asks this; none
// walks the area's windows itself.
class EditorWindows : public QObject
{
    Q_OBJECT

public:
    // Opens a file into a new editor window; throws an Exception when it cannot be read,
    // leaving no window behind.
    using OpenFile = std::function<TFormEdit *(const QString &fileName)>;

    explicit EditorWindows(QMdiArea *area, QObject *parent = nullptr);

    QMdiArea *area() const { return m_area; }
    // The active editor window, or none. Unlike the area's activeSubWindow() this holds also
    // while the application is inactive (a modal dialog is open, or no window has the focus).
    TFormEdit *active() const;
    // Every editor window, in the order they were made.
    QList<TFormEdit *> all() const;
    // The window that holds the file, or none; an untitled window holds no file. Two names are
    // the same file when their absolute paths are, or once links are resolved (sameFile).
    TFormEdit *find(const QString &fileName) const;
    // The windows whose documents have real changes and whose files lie in the folder or
    // below it, in window order.
    QList<TFormEdit *> changedIn(const QString &folder) const;

    // The one open path, the main window's.
    void setOpenFile(OpenFile openFile) { m_openFile = std::move(openFile); }
    // The file's window brought forward, or the file opened through the one open path (an
    // Exception when it cannot be read); then, for a line of 1 or more, the caret on that
    // 1-based line and column (0: the line's start), in view, with the keyboard.
    TFormEdit *showFile(const QString &fileName, int line = 0, int column = 0);

    // Each new editor window puts itself in the area through this, once.
    QMdiSubWindow *add(TFormEdit *editor);

signals:
    // A new window is in the area, still untitled and empty.
    void added(TFormEdit *editor);
    // A window's document now comes from a file, or a file of another name: loaded, recovered
    // or saved under a new name.
    void fileChanged(TFormEdit *editor);
    // A window's document was written to its file.
    void saved(TFormEdit *editor);

private:
    QMdiArea *m_area;
    OpenFile m_openFile;
};
