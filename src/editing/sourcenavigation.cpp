/*
 * Wires each editor window's text control to navigation: a typed name character may open a
 * completion list, a resting mouse pointer shows help, and a Ctrl+click on the viewport runs go to
 * definition. Definitions and completions come from the editor's SymbolIndex and from the symbols
 * of the files it includes. IncludedSymbols finds those files in the include folders of the
 * compiler or assembler command for the document's language. Files are opened through
 * EditorWindows::showFile, and handlers that run later, from signals or the event queue, go
 * through runGuarded.
 */
#include "editing/sourcenavigation.h"

#include "core/completionwords.h"
#include "core/definitions.h"
#include "core/includefolders.h"
#include "core/pathnames.h"
#include "core/symbolkinds.h"
#include "editing/completion.h"
#include "editing/formedit.h"
#include "editing/instructionhelp.h"
#include "editing/editorwindows.h"
#include "editing/symbolpopup.h"
#include "editing/textplaces.h"
#include "platform/application.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>

SourceNavigation::SourceNavigation(EditorWindows &editors, const ToolCommands &commands, QObject *parent)
    : QObject(parent), m_editors(editors), m_commands(commands), m_included(editors)
{
    // Editors that are already open are attached here; editors opened later are attached when
    // EditorWindows reports them added.
    for (TFormEdit *editor : editors.all())
        attach(editor);
    connect(&editors, &EditorWindows::added, this, &SourceNavigation::attach);
}

void SourceNavigation::attach(TFormEdit *editor)
{
    QsciScintilla *text = editor->RichEdit1;
    connect(text, &QsciScintilla::SCN_CHARADDED, this,
            [this, editor](int character) { runGuarded([&] { completeTyped(editor, character); }); });
    // The language is read from the caption at each use, not once at attach time, so it follows a
    // change of the file name.
    new TypedWordKeys(text, [editor] { return languageOfFile(editor->Caption()); });
    connect(text, &QsciScintilla::SCN_DWELLSTART, this, [editor](int position, int x, int y) {
        showHelpAtPointer(editor->RichEdit1, languageOfFile(editor->Caption()), position, QPoint(x, y));
    });
    connect(text, &QsciScintilla::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    // The filter sits on the viewport, which gets the mouse presses; eventFilter climbs from there
    // to the TFormEdit.
    text->viewport()->installEventFilter(this);
}

QStringList SourceNavigation::includeFolders(TFormEdit *editor) const
{
    QString command;
    // Each language takes the include folders of its own tool's command; a document of no known
    // language has none.
    switch (languageOfFile(editor->Caption())) {
    case SourceLanguage::C: command = m_commands.CcPath; break;
    case SourceLanguage::HuC6280Assembly: command = m_commands.AsPath; break;
    case SourceLanguage::None: return {};
    }
    // The tools run in the document's folder: relative folders are taken from there.
    return includeFoldersOfCommand(command, folderOf(editor->Untitled() ? QString() : editor->Caption()));
}

// Go to definition

void SourceNavigation::goToDefinition(TFormEdit *editor)
{
    goToDefinitionAt(editor, caretPosition(editor->RichEdit1));
}

void SourceNavigation::goToDefinitionAt(TFormEdit *editor, long position)
{
    QsciScintilla *text = editor->RichEdit1;
    SymbolIndex *index = SymbolIndex::of(editor);
    const std::shared_ptr<const IndexedSymbols> symbols = index->current();
    // An include line wins over a name: on the name of an included file, that file opens and no
    // definition is looked up.
    if (openIncludeAt(editor, position, *symbols))
        return;
    const TextWord word = wordAtPosition(text, position, index->language());
    if (word.name.isEmpty()) {
        showNoteAtCaret(text, QStringLiteral("No name at the caret"));
        return;
    }
    const QVector<Definition> definitions = findDefinitions(editor, *symbols, word.name, position);
    if (definitions.isEmpty())
        showNoteAtCaret(text, QStringLiteral("No definition of %1").arg(QString::fromUtf8(word.name)));
    else if (definitions.size() == 1)
        goTo(editor, definitions.first());
    else
        chooseDefinition(editor, definitions);
}

QVector<SourceNavigation::Definition> SourceNavigation::findDefinitions(TFormEdit *editor,
                                                                       const IndexedSymbols &symbols,
                                                                       const QByteArray &name, long position)
{
    QVector<Definition> found;
    for (const Symbol &symbol : definitionsOf(symbols.scan, name, int(position)))
        found << Definition{QString(), symbol};
    const auto isDefinition = [](const Definition &definition) { return !isDeclaration(definition.symbol.kind); };
    // Any real definition in the document wins: the document's declarations are kept beside it,
    // and included files are not read.
    if (std::any_of(found.cbegin(), found.cend(), isDefinition))
        return found;
    // Only declarations here, or nothing: the included files may hold the definition.
    const SymbolIndex *index = SymbolIndex::of(editor);
    const QVector<SymbolSource> included = m_included.filesIncludedBy(
        index->fileName(), symbols, index->language(), includeFolders(editor), IncludedSymbols::Freshness::Current);
    QVector<Definition> elsewhere;
    for (const SymbolSource &source : included) {
        for (const Symbol &symbol : definitionsOf(source.symbols->scan, name, -1))
            elsewhere << Definition{source.fileName, symbol};
    }
    // Example: a prototype in the document and a body in an included file give only the body. With
    // prototypes alone, in both places, all of them are kept, the document's first.
    if (std::any_of(elsewhere.cbegin(), elsewhere.cend(), isDefinition))
        elsewhere.erase(std::remove_if(elsewhere.begin(), elsewhere.end(),
                                       [&](const Definition &definition) { return !isDefinition(definition); }),
                        elsewhere.end());
    else
        elsewhere = found + elsewhere;
    return elsewhere;
}

bool SourceNavigation::openIncludeAt(TFormEdit *editor, long position, const IndexedSymbols &symbols)
{
    const QVector<Symbol> &all = symbols.scan.symbols;
    const auto include = std::find_if(all.cbegin(), all.cend(), [&](const Symbol &symbol) {
        // Example: an include name of 7 characters at position 10 matches positions 10 through 17,
        // so a caret just after the name still counts.
        return symbol.kind == SymbolKind::Include && position >= symbol.position
            && position <= symbol.position + symbol.name.size();
    });
    if (include == all.cend())
        return false;
    // The includes are listed in the order of their Include symbols.
    const auto nth = std::count_if(all.cbegin(), include,
                                   [](const Symbol &symbol) { return symbol.kind == SymbolKind::Include; });
    // Example: the third Include symbol in the scan gives nth 2, the third entry of includes.
    const IncludedFile &file = symbols.scan.includes.at(nth);
    // Data, not source: its name is just a word.
    if (file.binary)
        return false;
    const QString path = IncludedSymbols::locate(file, SymbolIndex::of(editor)->fileName(), includeFolders(editor));
    if (path.isEmpty()) {
        showNoteAtCaret(editor->RichEdit1, QStringLiteral("%1 is found nowhere").arg(QString::fromUtf8(file.fileName)));
        // True although nothing opened: the note is the answer, and no name lookup follows.
        return true;
    }
    m_editors.showFile(path);
    return true;
}

void SourceNavigation::goTo(TFormEdit *editor, const Definition &definition)
{
    // A definition in another file goes through showFile; the document's own definitions stay in
    // the calling editor.
    TFormEdit *target = definition.fileName.isEmpty() ? editor : m_editors.showFile(definition.fileName);
    showPosition(target->RichEdit1, definition.symbol.position);
    target->RichEdit1->setFocus();
}

void SourceNavigation::chooseDefinition(TFormEdit *editor, const QVector<Definition> &definitions)
{
    QsciScintilla *text = editor->RichEdit1;
    auto *menu = new QMenu(text);
    menu->setObjectName(QStringLiteral("DefinitionList"));
    const QString name = QString::fromUtf8(definitions.first().symbol.name);
    menu->setTitle(QStringLiteral("Definitions of %1").arg(name));
    menu->setAccessibleName(menu->title());
    // The menu is deleted when it closes, and it is a child of the text control, so it also goes
    // with that control.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // An untitled document shows its caption as it is; a file shows only its name, without the
    // folder.
    const QString documentName = editor->Untitled() ? editor->Caption() : QFileInfo(editor->Caption()).fileName();
    for (const Definition &definition : definitions) {
        const QString file = definition.fileName.isEmpty() ? documentName : QFileInfo(definition.fileName).fileName();
        const QString label = QStringLiteral("%1, line %2: %3")
                                  .arg(file)
                                  .arg(definition.symbol.line)
                                  .arg(symbolKindName(definition.symbol.kind));
        // Tied to the editor: the choice comes later, when the window may be gone.
        connect(menu->addAction(label), &QAction::triggered, editor,
                [this, editor, definition] { runGuarded([&] { goTo(editor, definition); }); });
    }
    menu->popup(screenPointBelow(text, caretPosition(text)));
    // The first entry is made active, so Enter picks it at once.
    menu->setActiveAction(menu->actions().first());
}

// Go to symbol

void SourceNavigation::goToSymbol(TFormEdit *editor)
{
    // The popup gets the up-to-date scan, which scans a large document now if its text has
    // changed.
    auto *popup = new SymbolPopup(editor->RichEdit1, SymbolIndex::of(editor)->current());
    popup->popUp();
}

// Completion

QVector<QByteArray> SourceNavigation::completionsFor(TFormEdit *editor, const QByteArray &prefix,
                                                     IncludedSymbols::Freshness freshness)
{
    SymbolIndex *index = SymbolIndex::of(editor);
    // Current scans now if needed. Recent, used while typing, scans now only a small document;
    // otherwise it may give an older scan or an empty one.
    const std::shared_ptr<const IndexedSymbols> symbols =
        freshness == IncludedSymbols::Freshness::Current ? index->current() : index->recent();
    const QVector<SymbolSource> included =
        m_included.filesIncludedBy(index->fileName(), *symbols, index->language(), includeFolders(editor), freshness);
    // The word lists stay separate: the document's own words first, then each included file's
    // words, then assemblerWords for assembly. wordsStartingWith takes at most mostCompletions
    // from them.
    QVector<const QVector<QByteArray> *> lists{&symbols->words};
    for (const SymbolSource &source : included)
        lists << &source.symbols->words;
    if (index->language() == SourceLanguage::HuC6280Assembly)
        lists << &assemblerWords();
    return wordsStartingWith(prefix, lists, mostCompletions);
}

void SourceNavigation::complete(TFormEdit *editor)
{
    QsciScintilla *text = editor->RichEdit1;
    const long caret = caretPosition(text);
    const TextWord word = wordAtPosition(text, caret, languageOfFile(editor->Caption()));
    // Only the part before the caret is what was typed.
    const QByteArray typed = word.name.left(int(caret - word.start));
    const QVector<QByteArray> words = completionsFor(editor, typed, IncludedSymbols::Freshness::Current);
    // Asked for by the user, so an empty result gets a note; completion while typing stays silent.
    if (!showCompletionList(text, words, int(typed.size()), true))
        showNoteAtCaret(text, typed.isEmpty() ? QStringLiteral("Nothing to complete")
                                              : QStringLiteral("No completion for %1").arg(QString::fromUtf8(typed)));
}

void SourceNavigation::completeTyped(TFormEdit *editor, int character)
{
    QsciScintilla *text = editor->RichEdit1;
    // Only ASCII letters, digits and '_' can extend a name; any other character, including a byte
    // of a UTF-8 sequence, opens no list.
    const bool nameByte = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
        || (character >= '0' && character <= '9') || character == '_';
    // An open list follows the typing itself.
    if (!nameByte || text->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE))
        return;
    const long caret = caretPosition(text);
    const TextWord word = wordAtPosition(text, caret, languageOfFile(editor->Caption()));
    // A list opens only at the end of a word: typing in the middle of a name opens none, and
    // neither does a word that completesWhileTyping turns down.
    if (word.end != caret || !completesWhileTyping(word.name))
        return;
    const QVector<QByteArray> words = completionsFor(editor, word.name, IncludedSymbols::Freshness::Recent);
    // A word typed in full needs no list.
    if (words.size() == 1 && words.first() == word.name)
        return;
    showCompletionList(text, words, int(word.name.size()), false);
}

// Help

void SourceNavigation::showHelp(TFormEdit *editor)
{
    showHelpAtCaret(editor->RichEdit1, languageOfFile(editor->Caption()));
}

// Ctrl+click: go to the definition of the clicked name.

bool SourceNavigation::eventFilter(QObject *watched, QEvent *event)
{
    // Only a press or release of the left button with Ctrl matters; every other event goes on to
    // the base filter unchanged.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ControlModifier))
        return QObject::eventFilter(watched, event);
    const QPoint point = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        // The press is only remembered; it goes on to the text control as usual.
        m_controlPress = point;
        return QObject::eventFilter(watched, event);
    }
    // A drag selects, as without Ctrl.
    if ((point - m_controlPress).manhattanLength() > 4)
        return QObject::eventFilter(watched, event);
    TFormEdit *editor = nullptr;
    for (QObject *up = watched; up && !editor; up = up->parent())
        editor = qobject_cast<TFormEdit *>(up);
    if (!editor)
        return QObject::eventFilter(watched, event);
    QsciScintilla *text = editor->RichEdit1;
    // The position is -1 for a point beyond the text, and then nothing is looked up.
    const long position = text->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE,
                                              static_cast<unsigned long>(point.x()), point.y());
    // After the text control has taken the click, which places the caret there.
    if (position >= 0) {
        // Queued with the editor as context, so the call is dropped if the editor is destroyed
        // before the event loop runs it.
        QMetaObject::invokeMethod(editor, [this, editor, position] {
            runGuarded([&] { goToDefinitionAt(editor, position); });
        }, Qt::QueuedConnection);
    }
    // The release still goes on, so the text control handles the click as it would without Ctrl.
    return QObject::eventFilter(watched, event);
}
