#pragma once

class QsciScintilla;

// Keeps a text control's accessibility reports for when someone listens.
//
// For every text change and every caret move, the text control tells the accessibility layer
// where it happened as a character offset, which it finds by counting the characters from the
// start of the document. In the middle of a file of half a million lines that is tens of
// milliseconds per key, spent even when no screen reader or other assistive technology runs.
//
// While none is active, a quietened text control reports no text changes and gets a plain
// accessible (its name and role, no text interface), so typing costs the same at line 1 and at
// line 500,000. When an assistive technology becomes active, the control gets its full text
// interface and its change reports back, and loses them again when it goes. textChanged() and
// linesChanged() still come while quiet, once per turn of the event loop after a change.
void quietAccessibilityWhileUnused(QsciScintilla *text);
