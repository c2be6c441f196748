#pragma once

#include "core/errorparser.h"

#include <vector>

class QsciScintilla;

// The lines of a document that the latest tool run reported: a symbol in the margin beside the
// numbers (errors and warnings look different) and each message in a box under its line, so
// that it can be read without the Output pane. Scintilla keeps both with their lines while the
// user edits.
void markDiagnostics(QsciScintilla *text, const std::vector<Diagnostic> &diagnostics);
void clearDiagnosticMarks(QsciScintilla *text);

// The margin symbols on a line, for tests: a mask of diagnosticMarker(severity) bits.
int diagnosticMarker(Severity severity);
