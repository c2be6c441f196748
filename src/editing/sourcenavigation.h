#pragma once

#include "core/toolcommands.h"
#include "editing/includedsymbols.h"

#include <QObject>
#include <QPoint>
#include <functional>

class EditorWindows;
class TFormEdit;

// Finding one's way in assembler and C sources: go to the definition of the name at the caret
// (also Ctrl+click), go to a symbol of the document, completion of names and mnemonics, and
// help on the word at the caret (also on the word under the resting mouse pointer). It reads
// the document, the files it includes and the include folders that the compiler and assembler
// commands name; it opens files through the one open path.
class SourceNavigation : public QObject
{
    Q_OBJECT

public:
    SourceNavigation(EditorWindows &editors, const ToolCommands &commands, QObject *parent);

    // At the caret. One definition: the caret goes there, in its file; several: a short list to
    // choose from; none: a note beside the caret. On the name of an included file, that file.
    void goToDefinition(TFormEdit *editor);
    void goToDefinitionAt(TFormEdit *editor, long position);
    // A filtered list of the document's symbols over the text.
    void goToSymbol(TFormEdit *editor);
    // The names that start with the word before the caret, in the text control's completion list.
    void complete(TFormEdit *editor);
    // Help on the instruction or directive at the caret, in a tool tip.
    void showHelp(TFormEdit *editor);

    // The include folders that the document's compiler or assembler command names.
    QStringList includeFolders(TFormEdit *editor) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Definition
    {
        QString fileName; // empty: in the document itself
        Symbol symbol;
    };
    void attach(TFormEdit *editor);
    QVector<Definition> findDefinitions(TFormEdit *editor, const IndexedSymbols &symbols, const QByteArray &name,
                                        long position);
    void goTo(TFormEdit *editor, const Definition &definition);
    void chooseDefinition(TFormEdit *editor, const QVector<Definition> &definitions);
    bool openIncludeAt(TFormEdit *editor, long position, const IndexedSymbols &symbols);
    void completeTyped(TFormEdit *editor, int character);
    QVector<QByteArray> completionsFor(TFormEdit *editor, const QByteArray &prefix,
                                       IncludedSymbols::Freshness freshness);

    EditorWindows &m_editors;
    const ToolCommands &m_commands;
    IncludedSymbols m_included;
    QPoint m_controlPress; // where a Ctrl+click began
};
