#pragma once

#include "core/errorparser.h"

#include <vector>

class QsciScintilla;

// Who wrote a line's notes: the latest tool run, or the checks of the pictures a line includes.
// Each source replaces only its own notes; a line noted by both shows both messages.
enum class NoteSource { Build, Pictures };

// Notes on the lines of a document: a symbol in the margin beside the numbers (errors and
// warnings look different) and each message in a box under its line, so that it can be read
// without the Output pane. Scintilla keeps both with their lines while the user edits.
void setLineNotes(QsciScintilla *text, NoteSource source, const std::vector<Diagnostic> &notes);
void clearLineNotes(QsciScintilla *text, NoteSource source);

// The margin symbols on a line, for tests: a mask of lineNoteMarker(severity) bits.
int lineNoteMarker(Severity severity);
