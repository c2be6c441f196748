#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// An open or save dialog that, like a dialog component kept on a form, remembers the name and
// the filter entry of its last successful run and offers them the next time.
class FileDialog
{
public:
    enum class Mode { Open, Save };
    explicit FileDialog(Mode mode) : m_mode(mode) {}

    // "label|patterns|label|patterns...", patterns separated by ';'. Empty: all files.
    QString Filter;
    int FilterIndex = 1;  // 1-based entry of Filter shown first
    QString FileName;     // offered in the name box; the chosen full name after a run

    Mode mode() const { return m_mode; }
    // The entries of Filter as QFileDialog name filters.
    QStringList nameFilters() const;
    // The 1-based entry of Filter that the dialog reported as chosen; the first when unknown.
    int filterIndexOf(const QString &chosenFilter) const;

    // Runs the dialog modally. True when the user confirmed a name; a cancelled run changes
    // nothing that the dialog remembers.
    bool Execute(QWidget *parent);

private:
    Mode m_mode;
};

// Seam for tests: while set, Execute asks the hook instead of showing a window. The hook sees
// the dialog as it would be shown.
struct FileDialogAnswer
{
    bool accepted = false;
    QString fileName;
    int filterIndex = 1;
};
using FileDialogHook = std::function<FileDialogAnswer(const FileDialog &)>;
void setFileDialogHook(FileDialogHook hook);
