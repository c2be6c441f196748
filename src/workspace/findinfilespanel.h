#pragma once

#include "core/fileidentity.h"
#include "core/filesearch.h"

#include <QDockWidget>
#include <QHash>

class EditorWindows;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SearchResultsView;

// Find and Replace in files: what to look for, where and in which files; the results as they
// come, each a link to its line; a summary; and Replace all with a preview of each change.
class FindInFilesPanel final : public QDockWidget
{
    Q_OBJECT

public:
    explicit FindInFilesPanel(EditorWindows &editors, QWidget *parent = nullptr);

    // Shows the panel with the keyboard in the text to find: the selected text of the active
    // editor when it is one line, and the folder of its project (else of its file) unless the
    // user typed another folder.
    void open();
    // Starts a search, or shows the fault of a field under it and runs nothing: false then.
    bool find();
    void stop();
    // Previews Replace all over the files of the last search, then replaces what stays ticked.
    void replaceAll();

    // Step to the following or preceding result, as F8 and Shift+F8 step through errors.
    bool next();
    bool previous();

    SearchResultsView *results() const { return m_results; }
    bool isSearching() const { return m_search.isRunning(); }

signals:
    // The results were filled anew or the user went to one: F8 now steps through them.
    void resultsTaken();

private:
    void addResults(const QList<FileMatches> &files);
    void finish(const FileSearchSummary &summary);
    void showError(const SearchOptionsError &error);
    void clearErrors();
    QString defaultFolder() const;

    EditorWindows &m_editors;
    FileSearch m_search;
    QLineEdit *m_text;
    QLabel *m_textError;
    QCheckBox *m_regularExpression;
    QCheckBox *m_caseSensitive;
    QCheckBox *m_wholeWord;
    QLineEdit *m_folder;
    QLabel *m_folderError;
    QLineEdit *m_filePatterns;
    QLabel *m_filePatternsError;
    QLineEdit *m_replacement;
    QPushButton *m_findButton;
    QPushButton *m_stopButton;
    QPushButton *m_replaceButton;
    SearchResultsView *m_results;
    QLabel *m_summary;
    QString m_shownDefaultFolder; // the folder put in the field last; one the user typed is kept
    QString m_searchedFolder;
    SearchPattern m_searchedPattern;
    QHash<QString, FileIdentity> m_searchedIdentities; // of the files with matches searched on disk
};
