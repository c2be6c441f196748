#include "floor/floor.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

QWidget *makeQsciFloorEditor(const QByteArray &bytes)
{
    auto *editor = new QsciScintilla;
    editor->setWrapMode(QsciScintilla::WrapNone);
    editor->setUtf8(true);
    auto *lexer = new QsciLexerCPP(editor);
    lexer->setDefaultFont(floorFont());
    lexer->setFont(floorFont());
    editor->setLexer(lexer);
    // The bytes go in as they are, in one piece, with no undo record of the load.
    editor->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
    editor->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    editor->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1UL);
    editor->SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
    return editor;
}
