// Source navigation in the editor: go to definition across includes, go to symbol, completion,
// help on instructions.
#include "support/editorhost.h"
#include "support/specialfiles.h"
#include "support/timelimit.h"
#include "core/asmhelp.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "editing/includedsymbols.h"
#include "editing/sourcenavigation.h"
#include "editing/symbolindex.h"
#include "editing/symbolpopup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>

namespace {
// Tests of source navigation through a fake editor host. Each test writes source files into a
// fresh temporary folder, opens some of them as editor windows and places the caret by searching
// the bytes. It then calls the navigation's go to definition, go to symbol, completion or help,
// and checks the active window, the caret's line and text, the tool tip, and that the status line
// still reads "before". init rebuilds the folder, host, tool commands and navigation for every
// test, and cleanup tears them down in reverse order. The helpers read the caret's line and text,
// find Scintilla's completion list among top-level windows, and record each tool tip as it shows.
int caretLine(const TFormEdit *editor)
{
    const long caret = editor->RichEdit1->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    // Scintilla counts lines from 0, so the +1 gives the 1-based numbers the tests and the
    // definition list use: a caret on the third line gives 3.
    return int(editor->RichEdit1->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret)) + 1;
}

// The text from the caret to the end of its line.
QByteArray textAtCaret(const TFormEdit *editor)
{
    // The caret is a byte position and textBytes is bytes too, so both index the same text. On a
    // last line with no newline, indexOf gives -1 and mid takes the rest. Example: in "start:\n
    // nop" with the caret at 0 this gives "start:".
    const QByteArray text = editor->textBytes();
    const long caret = editor->RichEdit1->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const qsizetype lineEnd = text.indexOf('\n', caret);
    return text.mid(caret, lineEnd < 0 ? -1 : lineEnd - caret);
}

// Scintilla's completion list, a window of its own.
QListWidget *completionList()
{
    // The list is found by scanning top-level widgets for the first visible QListWidget, with
    // nullptr while none shows, so QTRY_VERIFY(completionList()) can wait for it to appear.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *list = qobject_cast<QListWidget *>(window); list && list->isVisible())
            return list;
    }
    return nullptr;
}

QStringList items(const QListWidget *list)
{
    QStringList texts;
    // The list check in the loop condition lets this take nullptr and give an empty list, so
    // QTRY_COMPARE can poll before the completion list exists.
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The text of each tool tip as it shows, while it lives.
class TipsShown : public QObject
{
public:
    // The filter is application-wide and lives exactly as long as this object, so it records only
    // the tips shown while it is in scope.
    TipsShown() { qApp->installEventFilter(this); }
    ~TipsShown() override { qApp->removeEventFilter(this); }

    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // QTipLabel is the class Qt uses for tool tip windows. Catching each Show records every
        // tip, even one replaced at once, which a later read of QToolTip::text() would miss. The
        // base result is returned, so the event still reaches the tip.
        if (event->type() == QEvent::Show && watched->inherits("QTipLabel"))
            texts << static_cast<QLabel *>(watched)->text();
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

class TestSourceNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void definitionInAnIncludedFile_data();
    void definitionInAnIncludedFile();
    void definitionInTheDocumentComesFirst();
    void severalDefinitionsOfferAList();
    void noDefinitionLeavesANoteAndTheStatusLine();
    void includeNameOpensTheFile();
    void ctrlClickGoesToTheDefinition();
    void goToSymbolFiltersAndJumps();
    void goToSymbolEscapeGoesNowhere();
    void completionContents_data();
    void completionContents();
    void completionComesUpAfterThreeLetters();
    void enterAfterTheChosenWordEndsTheLine_data();
    void enterAfterTheChosenWordEndsTheLine();
    void largeDocumentIsScannedWhenTypingPauses();
    void includesThatAreNoRegularFileAreLeftOut_data();
    void includesThatAreNoRegularFileAreLeftOut();
    void includesOverTheLimitAreLeftOut_data();
    void includesOverTheLimitAreLeftOut();
    void helpOnTheWordAtTheCaret_data();
    void helpOnTheWordAtTheCaret();
    void helpOnHover();

private:
    QString write(const QString &relativeName, const QByteArray &text);
    TFormEdit *open(const QString &relativeName, const QByteArray &text);
    void putCaret(TFormEdit *editor, const QByteArray &before, int offset = 0);
    TFormEdit *activeEditor() const { return m_host->editorWindows().active(); }
    QMdiArea *area() const { return m_host->editorWindows().area(); }
    int editorCount() const { return int(area()->subWindowList().size()); }
    // The canonical form resolves any symbolic link in the temporary path, so every path the tests
    // build starts from the same form of the folder.
    QString folder() const { return QDir(m_dir->path()).canonicalPath(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeEditorHost> m_host;
    // Tests set AsPath or CcPath after init has built the navigation from these commands, and they
    // expect the navigation to use the new values.
    ToolCommands m_commands;
    std::unique_ptr<SourceNavigation> m_navigation;
};

void TestSourceNavigation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_host = std::make_unique<FakeEditorHost>();
    // Reset so that one test's assembler or compiler command does not carry into the next.
    m_commands = ToolCommands();
    m_navigation = std::make_unique<SourceNavigation>(m_host->editorWindows(), m_commands, nullptr);
    QVERIFY(m_host->show());
    QVERIFY(m_host->activate());
    // A known status text lets each test check that navigation reports through tips and windows
    // and leaves the status line alone.
    m_host->ShowStatus(QStringLiteral("before"));
}

void TestSourceNavigation::cleanup()
{
    // The tip is hidden first so that the next test's QTRY_COMPARE on QToolTip::text() cannot
    // match text left by this test. The navigation goes before the host whose windows it was
    // given, and the host goes before the folder its files live in.
    QToolTip::hideText();
    m_navigation.reset();
    m_host.reset();
    m_dir.reset();
}

QString TestSourceNavigation::write(const QString &relativeName, const QByteArray &text)
{
    const QString path = QDir(folder()).filePath(relativeName);
    // mkpath creates the folders for nested names such as "lib/defs.inc" or "include/pce.h".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY only works in functions returning void, so a failed write here ends the whole run
    // with qFatal instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

TFormEdit *TestSourceNavigation::open(const QString &relativeName, const QByteArray &text)
{
    return m_host->open(write(relativeName, text));
}

// The caret goes to the first place where before ends, moved by offset.
void TestSourceNavigation::putCaret(TFormEdit *editor, const QByteArray &before, int offset)
{
    // Only the first match counts. Example: in "  jsr nowhere\n", before "jsr no" is found at 2
    // with size 6, so the caret goes to 8, inside "nowhere" rather than after it.
    const qsizetype at = editor->textBytes().indexOf(before);
    QVERIFY2(at >= 0, before.constData());
    const auto position = static_cast<unsigned long>(at + before.size() + offset);
    editor->RichEdit1->SendScintilla(QsciScintilla::SCI_GOTOPOS, position);
}

void TestSourceNavigation::definitionInAnIncludedFile_data()
{
    QTest::addColumn<QString>("mainName");
    QTest::addColumn<QByteArray>("mainText");
    // The "%1" in the command is replaced with the canonical test folder, so a row can name an
    // absolute include folder.
    QTest::addColumn<QString>("command"); // the assembler's or C compiler's, %1: the test folder
    QTest::addColumn<QString>("definedIn");
    QTest::addColumn<bool>("alreadyOpen");
    const QByteArray relative("  .include \"lib/defs.inc\"\nmain:\n  jsr vsync_wait\n");
    QTest::newRow("relative path") << "main.s" << relative << "" << "lib/defs.inc" << false;
    QTest::newRow("relative path, file open") << "main.s" << relative << "" << "lib/defs.inc" << true;
    const QByteArray viaFolder("  .include \"defs.inc\"\nmain:\n  jsr vsync_wait\n");
    QTest::newRow("include folder, -I") << "game/main.s" << viaFolder << "ca65 -t pce -I %1/lib" << "lib/defs.inc"
                                        << false;
    // "../lib" is relative to game/main.s, so it only works when resolved from the source file's
    // folder.
    QTest::newRow("include folder, relative to the source") << "game/main.s" << viaFolder
                                                            << "ca65 --include-dir ../lib" << "lib/defs.inc" << false;
    QTest::newRow("include folder, file open") << "game/main.s" << viaFolder << "ca65 -I%1/lib" << "lib/defs.inc"
                                               << true;
    QTest::newRow("PCE_INCLUDE, C") << "game/main.c" << QByteArray("#include <huc.h>\nint main() { vsync_wait(); }\n")
                                    << "env PCE_INCLUDE=%1/include /opt/huc/bin/huc" << "include/huc.h" << false;
    // all.inc brings in lib/defs.inc only after lib/other.inc, which leads back to all.inc, so the
    // search must get past that loop to find the definition.
    QTest::newRow("through another include")
        << "main.s" << QByteArray("  .include \"all.inc\"\n  jsr vsync_wait\n") << "" << "lib/defs.inc" << false;
}

void TestSourceNavigation::definitionInAnIncludedFile()
{
    QFETCH(QString, mainName);
    QFETCH(QByteArray, mainText);
    QFETCH(QString, command);
    QFETCH(QString, definedIn);
    QFETCH(bool, alreadyOpen);
    const QByteArray definitions = definedIn.endsWith(QLatin1String(".h"))
        ? QByteArray("#define SCREEN 1\n\nvoid vsync_wait(void) { }\n")
        : QByteArray("SCREEN = $2000\n\nvsync_wait:\n  rts\n");
    const QString definitionFile = write(definedIn, definitions);
    // Includes that lead back to where they came from are read once.
    write(QStringLiteral("all.inc"), "  .include \"lib/other.inc\"\n  .include \"lib/defs.inc\"\n");
    // other.inc includes all.inc, which includes it again, and it also includes itself; the lookup
    // must still finish.
    write(QStringLiteral("lib/other.inc"), "  .include \"../all.inc\"\n  .include \"other.inc\"\nother:\n");
    (mainName.endsWith(QLatin1String(".c")) ? m_commands.CcPath : m_commands.AsPath) =
        QString(command).replace(QLatin1String("%1"), folder());
    TFormEdit *openDefinitions = alreadyOpen ? m_host->open(definitionFile) : nullptr;
    if (openDefinitions)
        openDefinitions->RichEdit1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    TFormEdit *main = open(mainName, mainText);
    // The caret lands inside "vsync_wait", between "vsync" and "_wait", so the word is taken
    // around the caret, not just before it.
    putCaret(main, "vsync", 0);
    const int windows = editorCount();

    m_navigation->goToDefinition(activeEditor());
    TFormEdit *active = activeEditor();
    QVERIFY(active != main);
    QVERIFY(QFileInfo(active->Caption()) == QFileInfo(definitionFile));
    QCOMPARE(caretLine(active), 3);
    QVERIFY(textAtCaret(active).startsWith("vsync_wait"));
    if (alreadyOpen)
        QCOMPARE(active, openDefinitions);
    // An already open file gets no new window; otherwise the jump adds exactly one.
    QCOMPARE(editorCount(), windows + (alreadyOpen ? 0 : 1));
    QCOMPARE(m_host->status(), QStringLiteral("before"));
}

void TestSourceNavigation::definitionInTheDocumentComesFirst()
{
    write(QStringLiteral("defs.inc"), "start:\n");
    TFormEdit *main = open(QStringLiteral("main.s"), "  .include \"defs.inc\"\n  jmp start\nstart:\n");
    putCaret(main, "jmp st");
    m_navigation->goToDefinition(activeEditor());
    QCOMPARE(activeEditor(), main);
    QCOMPARE(caretLine(main), 3);
    QCOMPARE(editorCount(), 1);
}

void TestSourceNavigation::severalDefinitionsOfferAList()
{
    write(QStringLiteral("pal.inc"), "\nRATE = 50\n");
    TFormEdit *main = open(QStringLiteral("main.s"),
                           "  .include \"pal.inc\"\n  .include \"ntsc.inc\"\n  lda #RATE\n");
    // ntsc.inc is written only after main.s is opened, yet it is listed, so the includes are read
    // when the command runs.
    write(QStringLiteral("ntsc.inc"), "\n\n\nRATE = 60\n");
    putCaret(main, "#RA");
    m_navigation->goToDefinition(activeEditor());
    auto *list = main->RichEdit1->findChild<QMenu *>(QStringLiteral("DefinitionList"));
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    const QList<QAction *> choices = list->actions();
    QCOMPARE(choices.size(), 2);
    QCOMPARE(choices.at(0)->text(), QStringLiteral("pal.inc, line 2: constant"));
    QCOMPARE(choices.at(1)->text(), QStringLiteral("ntsc.inc, line 4: constant"));
    // Showing the list opens nothing; only triggering a choice opens the file.
    QCOMPARE(editorCount(), 1);
    choices.at(1)->trigger();
    QCOMPARE(QFileInfo(activeEditor()->Caption()).fileName(), QStringLiteral("ntsc.inc"));
    QCOMPARE(caretLine(activeEditor()), 4);
}

void TestSourceNavigation::noDefinitionLeavesANoteAndTheStatusLine()
{
    TFormEdit *main = open(QStringLiteral("main.s"), "  jsr nowhere\n");
    putCaret(main, "jsr no");
    m_navigation->goToDefinition(activeEditor());
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("No definition of nowhere"));
    QCOMPARE(m_host->status(), QStringLiteral("before"));
    QCOMPARE(caretLine(main), 1);
    QCOMPARE(editorCount(), 1);
}

void TestSourceNavigation::includeNameOpensTheFile()
{
    const QString header = write(QStringLiteral("include/pce.h"), "int x;\n");
    m_commands.CcPath = QStringLiteral("cc65 -I include");
    TFormEdit *main = open(QStringLiteral("main.c"), "#include \"pce.h\"\n#include \"missing.h\"\n");
    putCaret(main, "\"pc");
    m_navigation->goToDefinition(activeEditor());
    QVERIFY(QFileInfo(activeEditor()->Caption()) == QFileInfo(header));
    // The first jump made pce.h the active window, so main is brought back before the second
    // lookup.
    area()->setActiveSubWindow(main->subWindow());
    putCaret(main, "\"miss");
    m_navigation->goToDefinition(activeEditor());
    QCOMPARE(activeEditor(), main);
    // A missing include gives a note in a tip, and main stays active.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("missing.h is found nowhere"));
}

void TestSourceNavigation::ctrlClickGoesToTheDefinition()
{
    TFormEdit *main = open(QStringLiteral("main.s"), "start:\n  nop\n  jmp start\n");
    QsciScintilla *text = main->RichEdit1;
    const long target = main->textBytes().indexOf("start\n");
    const QPoint point(int(text->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, target + 2)),
                       int(text->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, target + 2)) + 3);
    QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(caretLine(main), 3);
    QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    QTRY_COMPARE(caretLine(main), 1);
    QCOMPARE(textAtCaret(main), QByteArray("start:"));
}

void TestSourceNavigation::goToSymbolFiltersAndJumps()
{
    TFormEdit *main = open(QStringLiteral("main.s"),
                           "vsync_wait:\n  rts\nSCREEN = 1\nwait_frames:\n  rts\n.macro WAIT_LONG\n.endmacro\n");
    m_navigation->goToSymbol(activeEditor());
    auto *popup = main->RichEdit1->findChild<SymbolPopup *>();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    auto *filter = popup->findChild<QLineEdit *>(QStringLiteral("SymbolFilter"));
    auto *list = popup->findChild<QListWidget *>(QStringLiteral("SymbolList"));
    // Four symbols: the labels vsync_wait and wait_frames, the constant SCREEN and the macro
    // WAIT_LONG.
    QCOMPARE(list->count(), 4);
    QTest::keyClicks(filter, QStringLiteral("WAIT"));
    // The filter ignores letter case: "WAIT" keeps vsync_wait, wait_frames and WAIT_LONG and drops
    // SCREEN.
    QCOMPARE(items(list), QStringList({"vsync_wait  (label, line 1)", "wait_frames  (label, line 4)",
                                       "WAIT_LONG  (macro, line 6)"}));
    // The filter is now "WAIT_f", which only wait_frames contains.
    QTest::keyClicks(filter, QStringLiteral("_f"));
    QCOMPARE(items(list), QStringList({"wait_frames  (label, line 4)"}));
    QTest::keyClick(filter, Qt::Key_Backspace);
    QTest::keyClick(filter, Qt::Key_Backspace);
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Down);
    // Two backspaces bring the filter back to "WAIT" and its three rows, and two Downs move from
    // row 0 to row 2, WAIT_LONG.
    QCOMPARE(list->currentRow(), 2);
    QTest::keyClick(filter, Qt::Key_Return);
    QTRY_VERIFY(!main->RichEdit1->findChild<SymbolPopup *>());
    QCOMPARE(caretLine(main), 6);
    QCOMPARE(textAtCaret(main), QByteArray("WAIT_LONG"));
    QCOMPARE(m_host->status(), QStringLiteral("before"));
}

void TestSourceNavigation::goToSymbolEscapeGoesNowhere()
{
    TFormEdit *main = open(QStringLiteral("main.s"), "first:\nsecond:\n");
    putCaret(main, "second:");
    m_navigation->goToSymbol(activeEditor());
    auto *popup = main->RichEdit1->findChild<SymbolPopup *>();
    QVERIFY(popup);
    auto *filter = popup->findChild<QLineEdit *>(QStringLiteral("SymbolFilter"));
    QTest::keyClicks(filter, QStringLiteral("fir"));
    QTest::keyClick(filter, Qt::Key_Escape);
    QTRY_VERIFY(!main->RichEdit1->findChild<SymbolPopup *>());
    QCOMPARE(caretLine(main), 2);
}

void TestSourceNavigation::completionContents_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("before"); // the caret goes after it
    QTest::addColumn<QStringList>("expected");
    // The expected names are sorted, and mnemonics mix with a label of the document (stack) and
    // one of the include (stack_top).
    QTest::newRow("assembler: labels, included ones, mnemonics")
        << "main.s" << QByteArray("  .include \"lib/defs.inc\"\nstack:\n  st\n") << QByteArray("  st")
        << QStringList{"st0", "st1", "st2", "sta", "stack", "stack_top", "stx", "sty", "stz"};
    // Directives and the local label .incoming share the list because both begin with a dot.
    QTest::newRow("assembler: directives and local labels")
        << "main.s" << QByteArray("start:\n.incoming:\n  .inc\n") << QByteArray("  .inc")
        << QStringList{".incbat", ".incbin", ".incchr", ".include", ".incmap", ".incoming", ".incpal", ".incspr",
                       ".inctile"};
    // The C row gets no mnemonics such as sta or stx, only the file's stage and the header's
    // start_game.
    QTest::newRow("C: symbols of the file and its includes, no mnemonics")
        << "main.c" << QByteArray("#include \"lib/defs.h\"\nint stage;\nvoid f(void) { st }\n")
        << QByteArray("{ st") << QStringList{"stage", "start_game"};
}

void TestSourceNavigation::completionContents()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, before);
    QFETCH(QStringList, expected);
    // Both include files exist for every row; only the one a row's text includes may add names.
    write(QStringLiteral("lib/defs.inc"), "stack_top = $2100\n");
    write(QStringLiteral("lib/defs.h"), "void start_game(void);\n");
    TFormEdit *main = open(fileName, text);
    putCaret(main, before);
    m_navigation->complete(activeEditor());
    // The completion state is set as soon as complete returns, but the list window may show later,
    // hence QTRY.
    QVERIFY(main->RichEdit1->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    QTRY_VERIFY(completionList());
    QCOMPARE(items(completionList()), expected);
}

void TestSourceNavigation::completionComesUpAfterThreeLetters()
{
    write(QStringLiteral("defs.inc"), "vsync_wait:\n");
    TFormEdit *main = open(QStringLiteral("main.s"), "  .include \"defs.inc\"\nvsync_count = 0\n\n");
    QsciScintilla *text = main->RichEdit1;
    putCaret(main, "= 0\n");
    QTest::keyClicks(text, QStringLiteral("  jsr vs"));
    // After the two letters "vs" no list is up; the third letter, "y", brings it up.
    QVERIFY(!text->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    QTest::keyClicks(text, QStringLiteral("y"));
    QVERIFY(text->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    QTest::keyClicks(text, QStringLiteral("nc_w"));
    // "vsync_w" leaves only vsync_wait of vsync_count and vsync_wait, and Return chooses it
    // without adding a newline. The final "\n" in the check was already in the text below the
    // caret.
    QTest::keyClick(text, Qt::Key_Return);
    QVERIFY(!text->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    QVERIFY(main->textBytes().endsWith("\n  jsr vsync_wait\n"));
    // Nor does a C file's text with no names that start so.
    TFormEdit *c = open(QStringLiteral("main.c"), "");
    QTest::keyClicks(c->RichEdit1, QStringLiteral("int main"));
    QVERIFY(!c->RichEdit1->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
}

void TestSourceNavigation::enterAfterTheChosenWordEndsTheLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("line"); // the last line, and the next one's indentation

    // .proc is chosen, with .procgroup below it.
    QTest::newRow("a directive, Enter") << "main.s" << "  .proc" << int(Qt::Key_Return) << QByteArray("  .proc\n  ");
    QTest::newRow("a directive, Tab") << "main.s" << "foo .proc" << int(Qt::Key_Tab) << QByteArray("foo .proc\t");
    QTest::newRow("in the typist's letter case") << "main.s" << "  .PROC" << int(Qt::Key_Enter)
                                                 << QByteArray("  .PROC\n  ");
    // vsync_wait is typed in full, but the list stays up because vsync_wait_long also starts with
    // it; Enter still ends the line.
    QTest::newRow("a label that a longer one starts with") << "main.s" << "  jsr vsync_wait" << int(Qt::Key_Return)
                                                           << QByteArray("  jsr vsync_wait\n  ");
    // Typed at column 0, so the new line has no indentation.
    QTest::newRow("a C member after its dot") << "main.c" << "p.vsync_wait" << int(Qt::Key_Return)
                                              << QByteArray("p.vsync_wait\n");
    // With only part of a word typed, the key just completes it and inserts nothing more.
    QTest::newRow("part of a word: Enter chooses") << "main.s" << "  jsr vsync_w" << int(Qt::Key_Return)
                                                   << QByteArray("  jsr vsync_wait");
    QTest::newRow("part of a word: Tab chooses") << "main.s" << "  .procg" << int(Qt::Key_Tab)
                                                 << QByteArray("  .procgroup");
}

void TestSourceNavigation::enterAfterTheChosenWordEndsTheLine()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QByteArray, line);
    const QByteArray names = file.endsWith(".c") ? QByteArray("int vsync_wait;\nint vsync_wait_long;\n\n")
                                                 : QByteArray("vsync_wait:\nvsync_wait_long:\n\n");
    TFormEdit *main = open(file, names);
    QsciScintilla *text = main->RichEdit1;
    // The caret goes after the trailing blank line, so the typed text starts a line of its own.
    text->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClicks(text, typed);
    QVERIFY(text->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    QTest::keyClick(text, Qt::Key(key));
    QVERIFY(!text->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    // Only what comes after the starting names is checked: the typed line and what the key added.
    QCOMPARE(main->textBytes().mid(names.size()), line);
}

void TestSourceNavigation::largeDocumentIsScannedWhenTypingPauses()
{
    QByteArray text("main:\n");
    // The document grows past 2 MiB of labels, with vsync_wait at the very end, so scanning it
    // takes noticeable time.
    for (int i = 0; text.size() < 2 * 1024 * 1024; ++i)
        text += "label_" + QByteArray::number(i) + ":\n  lda #1\n";
    text += "vsync_wait:\n\n";
    TFormEdit *main = open(QStringLiteral("big.s"), text);
    QsciScintilla *textControl = main->RichEdit1;
    textControl->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    // Typing does not wait for a scan of the large document: no list at first.
    QTest::keyClicks(textControl, QStringLiteral("vsyn"));
    QVERIFY(!textControl->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    // Once the typing pauses, the document is scanned in the background, and the next letter
    // finds its names.
    QSignalSpy scanned(SymbolIndex::of(main), &SymbolIndex::scanned);
    // The spy waits for the single background scan, which follows the pause in typing.
    QTRY_COMPARE(scanned.size(), 1);
    // With the scan done, the fifth letter finds vsync_wait at once.
    QTest::keyClicks(textControl, QStringLiteral("c"));
    QVERIFY(textControl->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    QTRY_COMPARE(items(completionList()), QStringList({"vsync_wait"}));
}

void TestSourceNavigation::includesThatAreNoRegularFileAreLeftOut_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::newRow("FIFO") << FileKind::FifoAlone;
    QTest::newRow("FIFO with a writer") << FileKind::FifoWithWriter;
    QTest::newRow("link to a FIFO") << FileKind::LinkToFifo;
    QTest::newRow("device") << FileKind::CharDevice;
    QTest::newRow("folder") << FileKind::Folder;
    QTest::newRow("socket") << FileKind::Socket;
    QTest::newRow("larger than a document") << FileKind::TooLarge;
}

void TestSourceNavigation::includesThatAreNoRegularFileAreLeftOut()
{
    QFETCH(FileKind, kind);
    // A read that waits for ever lets no timer fire: the alarm ends a test that hangs.
    const TimeLimit limit(20);
    SpecialFiles special;
    // make gives an empty path when it cannot create that kind of file.
    const QString bad = special.make(kind, QDir(folder()).filePath(QStringLiteral("bad.inc")));
    QVERIFY(!bad.isEmpty());
    write(QStringLiteral("defs.inc"), "\nvsync_wait:\n  rts\nvsync_count = 0\n");
    TFormEdit *main = open(QStringLiteral("main.s"), "  .include \"" + QFile::encodeName(bad)
                                                      + "\"\n  .include \"defs.inc\"\n  jsr vsync_wait\n  lda vsync\n");
    // The other include still counts, for completion and for going to a definition.
    putCaret(main, "lda vsync");
    m_navigation->complete(activeEditor());
    QTRY_VERIFY(completionList());
    // The bad include adds nothing, and both names from defs.inc are still offered.
    QCOMPARE(items(completionList()), QStringList({"vsync_count", "vsync_wait"}));
    // The list is cancelled so it does not get in the way of the next command.
    main->RichEdit1->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
    putCaret(main, "jsr vsy");
    m_navigation->goToDefinition(activeEditor());
    QCOMPARE(QFileInfo(activeEditor()->Caption()).fileName(), QStringLiteral("defs.inc"));
    QCOMPARE(caretLine(activeEditor()), 2);
    // With a writer holding bytes in the FIFO, this checks that none of them were read.
    if (kind == FileKind::FifoWithWriter)
        QVERIFY(special.queuedBytesUntouched());
}

void TestSourceNavigation::includesOverTheLimitAreLeftOut_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    // The boundary: an include of exactly maxIncludeBytes is read, and one byte more is left out.
    QTest::newRow("at the limit") << IncludedSymbols::maxIncludeBytes << true;
    QTest::newRow("over the limit") << IncludedSymbols::maxIncludeBytes + 1 << false;
}

void TestSourceNavigation::includesOverTheLimitAreLeftOut()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QByteArray big("big_label:\n");
    // The file is exactly size bytes: 11 for "big_label:\n", size − 12 semicolons and a newline.
    // Example: size 100 gives 11 + 88 + 1.
    big += QByteArray(size - big.size() - 1, ';') + '\n';
    write(QStringLiteral("big.inc"), big);
    write(QStringLiteral("defs.inc"), "\nvsync_wait:\n  rts\n");
    TFormEdit *main = open(QStringLiteral("main.s"), "  .include \"big.inc\"\n  .include \"defs.inc\"\n"
                                                      "  jsr big_label\n  jsr vsync_wait\n");
    putCaret(main, "jsr big");
    m_navigation->goToDefinition(activeEditor());
    if (read) {
        QCOMPARE(QFileInfo(activeEditor()->Caption()).fileName(), QStringLiteral("big.inc"));
        // The big.inc window is closed, so main is the only window again before the second lookup.
        activeEditor()->subWindow()->close();
    } else {
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("No definition of big_label"));
        QCOMPARE(activeEditor(), main);
    }
    // The other include counts either way.
    area()->setActiveSubWindow(main->subWindow());
    putCaret(main, "jsr vsy");
    m_navigation->goToDefinition(activeEditor());
    QCOMPARE(QFileInfo(activeEditor()->Caption()).fileName(), QStringLiteral("defs.inc"));
}

void TestSourceNavigation::helpOnTheWordAtTheCaret_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("before");
    // When helpOn is set, note is empty, and the reverse.
    QTest::addColumn<QString>("helpOn"); // the word whose help shows; empty: a note shows
    QTest::addColumn<QString>("note");
    QTest::newRow("HuC6280 instruction") << "main.s" << QByteArray("  tam #2\n") << QByteArray("  ta") << "tam" << "";
    QTest::newRow("directive") << "main.s" << QByteArray("  .include \"x\"\n") << QByteArray("  .inc") << ".include"
                               << "";
    // The caret goes after "sta", inside "start", a label, which has no help.
    QTest::newRow("label") << "main.s" << QByteArray("start:\n") << QByteArray("sta") << "" << "No help on start";
    QTest::newRow("instruction in C") << "main.c" << QByteArray("#asm\n  sax\n#endasm\n") << QByteArray("  sa")
                                      << "sax" << "";
    QTest::newRow("C word") << "main.c" << QByteArray("int main;\n") << QByteArray("int m") << "" << "No help on main";
    // The first space is at 0, so the caret is at 1, between two spaces, with no word on either
    // side.
    QTest::newRow("no word") << "main.s" << QByteArray("  \n") << QByteArray(" ") << "" << "No word at the caret";
}

void TestSourceNavigation::helpOnTheWordAtTheCaret()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, before);
    QFETCH(QString, helpOn);
    QFETCH(QString, note);
    TFormEdit *main = open(fileName, text);
    putCaret(main, before);
    m_navigation->showHelp(activeEditor());
    const QString help = helpOn.isEmpty() ? note : asmHelpText(helpOn, HelpFormat::RichText);
    // This guards against an empty expected text, which would make the tip comparison prove
    // nothing.
    QVERIFY(!help.isEmpty());
    QTRY_COMPARE(QToolTip::text(), help);
    QCOMPARE(m_host->status(), QStringLiteral("before"));
    // Showing help leaves the document's bytes as they were.
    QCOMPARE(main->textBytes(), text);
}

void TestSourceNavigation::helpOnHover()
{
    TFormEdit *main = open(QStringLiteral("main.s"), "start:\n  tii $2000,$2100,$10\n");
    QsciScintilla *text = main->RichEdit1;
    const int tii = int(main->textBytes().indexOf("tii"));
    // The dwell signal is sent directly at a position inside "tii" instead of waiting for a real
    // hover. The 10, 10 is the point it reports.
    emit text->SCN_DWELLSTART(tii + 1, 10, 10);
    QTRY_COMPARE(QToolTip::text(), asmHelpText(u"tii", HelpFormat::RichText));
    emit text->SCN_DWELLEND(tii + 1, 10, 10);
    QTRY_VERIFY(!QToolTip::isVisible());
    // A word without help shows nothing, and no note: the help on a word hovered next is the first
    // tip to show.
    TipsShown shown;
    // Position 2 is inside the label "start", which has no help; the filter must then record only
    // the tii help.
    emit text->SCN_DWELLSTART(2, 10, 10);
    emit text->SCN_DWELLSTART(tii + 1, 10, 10);
    QTRY_COMPARE(shown.texts, QStringList{asmHelpText(u"tii", HelpFormat::RichText)});
}

QTEST_MAIN(TestSourceNavigation)
#include "test_sourcenavigation.moc"
