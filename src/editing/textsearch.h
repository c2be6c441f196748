#pragma once

#include <QString>

class QsciScintilla;

// Searching and replacing plain text in the text control with the control's own search.
struct SearchOptions
{
    bool caseSensitive = false;
    bool wholeWords = false;
};

enum class SearchFrom {
    SelectionStart,  // forward, keeping the selected match if it still matches (search as you type)
    AfterSelection,  // forward: the next match
    BeforeSelection, // backward: the previous match
};

enum class SearchOutcome { Found, FoundAfterWrapping, NotFound };

// Selects the match nearest in the given direction, going round the end of the text when
// there is none before it. An empty pattern finds nothing.
SearchOutcome findText(QsciScintilla *text, const QString &pattern, SearchOptions options, SearchFrom from);

// Replaces the selection when it is a match of the pattern and selects the replacement;
// false, with the selection untouched, when it is not.
bool replaceSelectedMatch(QsciScintilla *text, const QString &pattern, const QString &replacement,
                          SearchOptions options);

// Replaces every match as one step of undo and returns how many. The caret stays where it
// was in the text around it, and so does the view.
int replaceAll(QsciScintilla *text, const QString &pattern, const QString &replacement, SearchOptions options);
