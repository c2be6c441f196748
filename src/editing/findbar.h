#pragma once

#include "editing/editorbar.h"
#include "editing/textsearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// Find, and Find and replace, in a bar under the text: searches as the pattern is typed;
// Enter finds the next match, Shift+Enter the previous one; a note says when the search went
// round the end of the text or found nothing.
class FindBar : public EditorBar
{
    Q_OBJECT

public:
    FindBar(QsciScintilla *text, QWidget *parent);

    // Shows the bar, with its replace row or without, and puts the focus into the find field,
    // which takes the selected text when that is part of one line.
    void open(bool withReplace);

    void findNext();
    void findPrevious();
    // Replaces the selected match and selects the next one; selects the next match when the
    // selection is none.
    void replaceOne();
    void replaceEvery();

    QString note() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchAsTyped();
    void find(SearchFrom from);
    void report(SearchOutcome outcome, SearchFrom from);
    SearchOptions options() const;
    // A replacement the document cannot hold is refused, and the note says why.
    bool refusesReplacement();

    QLineEdit *m_findField;
    QLineEdit *m_replaceField;
    QCheckBox *m_caseBox;
    QCheckBox *m_wordBox;
    QLabel *m_note;
    QWidget *m_replaceRow;
};
