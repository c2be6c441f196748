#pragma once

#include <QStringList>

class EditorWindows;
class FileDialog;
class QString;

// What an editor window needs of the window that holds it: the editor windows it joins, the save
// dialog that remembers the last name, somewhere to open dropped files and to say what happened.
// The main window implements it; the editor knows nothing more of it.
class EditorHost
{
public:
    virtual EditorWindows &editorWindows() = 0;
    virtual FileDialog &saveDialog() = 0;
    // Opens each file in a window of its own; one that cannot be read is reported.
    virtual void openFiles(const QStringList &fileNames) = 0;
    // The status line's message panel.
    virtual void ShowStatus(const QString &text) = 0;
    // The active editor's Modified flag may have changed.
    virtual void modifiedChanged() = 0;

protected:
    ~EditorHost() = default;
};
