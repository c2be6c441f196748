#pragma once

#include <QByteArray>
#include <QFont>

class QMainWindow;
class QString;
class QWidget;

// The floors Ostrel is measured against: a bare Qt MDI editor with a main window whose menu bar
// is as large as Ostrel's, a status line of three labels and an MDI area holding one editor
// window, and nothing else.

QMainWindow *makeBareWindow();
// Puts the editor into a new MDI child window of the bare window, shown and with the focus.
void addEditorWindow(QMainWindow *window, QWidget *editor);
// The system's fixed-pitch font 13 px high, as Ostrel's editor uses.
QFont floorFont();
// The file's bytes; empty when it cannot be read.
QByteArray readFloorFile(const QString &fileName);

// The two editors: each takes the file's bytes the cheapest way it offers.
QWidget *makeQsciFloorEditor(const QByteArray &bytes);  // a QsciScintilla with the C lexer
QWidget *makePlainFloorEditor(const QByteArray &bytes); // a QPlainTextEdit, with setPlainText

using EditorMaker = QWidget *(*)(const QByteArray &bytes);
// The whole floor program: shows the window, then opens the file named by the first argument,
// in the order Ostrel does both, and runs the event loop.
int runFloor(int argc, char **argv, EditorMaker makeEditor);
