// Highlighting in the editor window: the lexer by the caption's extension, the token kinds
// of C and HuC6280 assembly, the font and colours of every style, line numbers, indentation.
#include "editing/asmlexer.h"
#include "core/asmsyntax.h"
#include "editing/clexer.h"
#include "editing/formedit.h"
#include "platform/highlightcolours.h"
#include "editing/textfont.h"

#include "support/contrast.h"
#include "support/editorhost.h"

#include <QSignalSpy>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

// Unlike the other suites, init only shows the host and does not activate it. The tests read
// styles through Scintilla messages or paint the control into an image.
class TestHighlighting : public QObject
{
    Q_OBJECT

private slots:
    void coloursAreReadable_data();
    void coloursAreReadable();

    void init();
    void cleanup();
    void lexerFollowsTheCaption();
    void openingChoosesTheLexerByExtension();
    void cTokens_data();
    void cTokens();
    void assemblyTokens_data();
    void assemblyTokens();
    void stylesKeepTheEditorFont_data();
    void stylesKeepTheEditorFont();
    void stylesTakeThePalettesColours_data();
    void stylesTakeThePalettesColours();
    void lineNumberMarginGrowsWithTheLineCount();
    void currentLineAndBracesAreMarked_data();
    void currentLineAndBracesAreMarked();
    void enterKeepsTheIndentation_data();
    void enterKeepsTheIndentation();

private:
    TFormEdit *editorWith(const QString &caption, const QByteArray &text);
    static QPalette darkPalette();

    FakeEditorHost *host() const { return m_host.get(); }

    std::unique_ptr<FakeEditorHost> m_host;
};

namespace {
// Shorthand for SendScintilla with a numeric lParam, which returns the control's answer.
long send(QsciScintilla *text, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return text->SendScintilla(message, wParam, lParam);
}

// Whether the character at a position is shown with the colour somewhere in its cell, as the
// text control paints it now.
bool paintedWith(QsciScintilla *text, long position, const QColor &colour)
{
    // grab paints the viewport now into an image, so the pixels checked are the current ones.
    const QImage shown = text->viewport()->grab().toImage();
    const auto at = [text](unsigned int message, long where) {
        return int(send(text, message, 0, where));
    };
    // The cell runs from this position's x to the next position's x, and from its top down by one
    // line's height.
    const int left = at(QsciScintilla::SCI_POINTXFROMPOSITION, position);
    const int right = at(QsciScintilla::SCI_POINTXFROMPOSITION, position + 1);
    const int top = at(QsciScintilla::SCI_POINTYFROMPOSITION, position);
    const int bottom = top + int(send(text, QsciScintilla::SCI_TEXTHEIGHT, 0));
    // Inside the cell: a neighbour's background may reach its edge where cells fall between pixels.
    for (int y = top; y < bottom; ++y) {
        // One pixel is left out on each side. For a cell from x = 10 to 18, only x = 11 to 16 are
        // checked.
        for (int x = left + 1; x < right - 1; ++x) {
            // An exact RGB match is needed, so anti-aliased edges in a near colour do not count.
            if (shown.pixel(x, y) == colour.rgb())
                return true;
        }
    }
    return false;
}

// Paints the text control; true once it has told of a caret move since `updates` began.
bool paintedAfterCaretMove(QsciScintilla *text, const QSignalSpy &updates)
{
    text->viewport()->grab();
    return std::any_of(updates.cbegin(), updates.cend(), [](const QList<QVariant> &arguments) {
        // The first signal argument holds the update flags, and SC_UPDATE_SELECTION is set when
        // the caret or the selection moved.
        return arguments.at(0).toInt() & QsciScintilla::SC_UPDATE_SELECTION;
    });
}
} // namespace

// A dark scheme with four roles set. It serves both as a readability row and as the text control's
// palette in the colour test.
QPalette TestHighlighting::darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    palette.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
    palette.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    return palette;
}

void TestHighlighting::coloursAreReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    QPalette black;
    black.setColor(QPalette::Base, Qt::black);
    black.setColor(QPalette::Text, Qt::white);
    QPalette cream;
    cream.setColor(QPalette::Base, QColor(0xfd, 0xf6, 0xe3));
    cream.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
    QTest::newRow("white") << light;
    QTest::newRow("cream") << cream;
    QTest::newRow("dark grey") << darkPalette();
    QTest::newRow("black") << black;
}

void TestHighlighting::coloursAreReadable()
{
    QFETCH(QPalette, palette);
    // Paper and text must be Base and Text exactly, while every token colour is derived to be read
    // against that paper.
    const HighlightColours colours = highlightColoursFor(palette);
    QCOMPARE(colours.paper, palette.color(QPalette::Base));
    QCOMPARE(colours.text, palette.color(QPalette::Text));
    for (const QColor &token : {colours.comment, colours.keyword, colours.preprocessor, colours.string,
                                colours.number, colours.label, colours.immediate, colours.braceError})
        QVERIFY2(contrast(token, colours.paper) >= 4.5, qPrintable(token.name()));
    // Left-out code is dimmed, yet still legible.
    QVERIFY(contrast(colours.inactive, colours.paper) >= 2.5);
    // Dimmed code must reach at least 2.5, yet stay below the plain text's contrast.
    QVERIFY(contrast(colours.inactive, colours.paper) < contrast(colours.text, colours.paper));
    // The current line stands out a little, and its text as much as elsewhere.
    QVERIFY(colours.currentLine != colours.paper);
    // Here the text is measured against the current-line colour, not the paper.
    QVERIFY(contrast(colours.text, colours.currentLine) >= 7);
}

void TestHighlighting::init()
{
    m_host = std::make_unique<FakeEditorHost>();
    QVERIFY(m_host->show());
}

void TestHighlighting::cleanup()
{
    m_host.reset();
}

// The caption is set first so that the lexer is in place before the text. SCI_COLOURISE from 0 to
// -1 then styles the whole text at once, so styles can be read without waiting for a paint.
TFormEdit *TestHighlighting::editorWith(const QString &caption, const QByteArray &text)
{
    auto *editor = new TFormEdit(host());
    editor->setCaption(caption);
    editor->setTextBytes(text);
    send(editor->RichEdit1, QsciScintilla::SCI_COLOURISE, 0, -1);
    return editor;
}

void TestHighlighting::lexerFollowsTheCaption()
{
    auto *editor = new TFormEdit(host());
    QsciScintilla *text = editor->RichEdit1;
    // An untitled window has no lexer at all.
    QCOMPARE(text->lexer(), nullptr);
    editor->setCaption(QStringLiteral("/tmp/a.c"));
    QVERIFY(qobject_cast<CLexer *>(text->lexer()));
    // Braces are matched for C and not for assembly, and the test for marked braces relies on
    // that.
    QCOMPARE(text->braceMatching(), QsciScintilla::SloppyBraceMatch);
    editor->setCaption(QStringLiteral("/tmp/a.asm"));
    QVERIFY(qobject_cast<HuC6280Lexer *>(text->lexer()));
    QCOMPARE(text->braceMatching(), QsciScintilla::NoBraceMatch);
    editor->setCaption(QStringLiteral("/tmp/a.txt"));
    QCOMPARE(text->lexer(), nullptr);
    // The lexers that went were deleted with their caption.
    QCOMPARE(text->findChildren<QsciLexer *>().size(), 0);
    editor->setCaption(QStringLiteral("/tmp/b.h"));
    QVERIFY(qobject_cast<CLexer *>(text->lexer()));
    QCOMPARE(text->findChildren<QsciLexer *>().size(), 1);
}

void TestHighlighting::openingChoosesTheLexerByExtension()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("main.s"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\tlda #1\n");
    file.close();
    // The caption comes from the file name, so ".s" must select the HuC6280 lexer.
    TFormEdit *editor = host()->open(fileName);
    QVERIFY(qobject_cast<HuC6280Lexer *>(editor->RichEdit1->lexer()));
    QCOMPARE(editor->textBytes(), QByteArray("\tlda #1\n"));
    QVERIFY(!editor->hasRealChanges());
}

void TestHighlighting::cTokens_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("style");
    // Scintilla's C++ lexer adds 0x40 to the style of code inside an inactive preprocessor branch.
    const int inactive = 0x40;
    QTest::newRow("keyword") << QByteArray("int x;") << QByteArray("int") << int(QsciLexerCPP::Keyword);
    QTest::newRow("C99 keyword") << QByteArray("restrict int *p;") << QByteArray("restrict") << int(QsciLexerCPP::Keyword);
    QTest::newRow("C11 keyword") << QByteArray("_Static_assert(1, \"\");") << QByteArray("_Static_assert")
                                 << int(QsciLexerCPP::Keyword);
    // These C++-only words must stay plain identifiers, because C code may use them as names.
    QTest::newRow("C++ class") << QByteArray("int class;") << QByteArray("class") << int(QsciLexerCPP::Identifier);
    QTest::newRow("C++ new") << QByteArray("int new = 1;") << QByteArray("new") << int(QsciLexerCPP::Identifier);
    QTest::newRow("C++ bool") << QByteArray("bool b;") << QByteArray("bool") << int(QsciLexerCPP::Identifier);
    QTest::newRow("preprocessor") << QByteArray("#include <pce.h>") << QByteArray("#include")
                                  << int(QsciLexerCPP::PreProcessor);
    QTest::newRow("define") << QByteArray("#define N 3\n") << QByteArray("#define") << int(QsciLexerCPP::PreProcessor);
    QTest::newRow("string") << QByteArray("char *s = \"hi\";") << QByteArray("\"hi\"")
                            << int(QsciLexerCPP::DoubleQuotedString);
    QTest::newRow("char") << QByteArray("char c = 'a';") << QByteArray("'a'") << int(QsciLexerCPP::SingleQuotedString);
    QTest::newRow("decimal") << QByteArray("x = 42;") << QByteArray("42") << int(QsciLexerCPP::Number);
    QTest::newRow("hex") << QByteArray("x = 0x1F;") << QByteArray("0x1F") << int(QsciLexerCPP::Number);
    QTest::newRow("line comment") << QByteArray("x; // note") << QByteArray("// note") << int(QsciLexerCPP::CommentLine);
    // Three rows share one source: the block comment covers three lines, and "int b" after its end
    // is styled as code again.
    QTest::newRow("comment's first line") << QByteArray("/* opened\n int a;\n closed */ int b;") << QByteArray("opened")
                                          << int(QsciLexerCPP::Comment);
    QTest::newRow("comment's middle line") << QByteArray("/* opened\n int a;\n closed */ int b;") << QByteArray("int a")
                                           << int(QsciLexerCPP::Comment);
    QTest::newRow("after the comment") << QByteArray("/* opened\n int a;\n closed */ int b;") << QByteArray("int b")
                                       << int(QsciLexerCPP::Keyword);
    QTest::newRow("left out by #if 0") << QByteArray("#if 0\nint z;\n#endif\n") << QByteArray("int")
                                       << int(QsciLexerCPP::Keyword) + inactive;
}

void TestHighlighting::cTokens()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, token);
    QFETCH(int, style);
    auto *editor = editorWith(QStringLiteral("game.c"), source);
    // The token is taken at its first occurrence in the source, for example "int" at 0 in "int
    // x;".
    const int at = int(source.indexOf(token));
    QVERIFY(at >= 0);
    // A token of two words ("int a") is checked on its first word.
    const int length = token.contains(' ') ? int(token.indexOf(' ')) : int(token.size());
    for (int i = at; i < at + length; ++i)
        QCOMPARE(int(send(editor->RichEdit1, QsciScintilla::SCI_GETSTYLEAT, i)), style);
}

void TestHighlighting::assemblyTokens_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("style");
    // Each row gives a name, a source line, the token to check in it and the AsmStyle expected on
    // every one of its characters.
    const struct { const char *name, *source, *token; int style; } rows[] = {
        {"6502 mnemonic", "\tlda #$10", "lda", AsmStyle::Instruction},
        {"upper case", "\tSTA $2000,X", "STA", AsmStyle::Instruction},
        {"65C02 mnemonic", "\tstz <$00", "stz", AsmStyle::Instruction},
        {"block transfer", "\ttii $1000, $2000, 32", "tii", AsmStyle::Instruction},
        {"tam", "\ttam #2", "tam", AsmStyle::Instruction},
        {"st0", "\tst0 #5", "st0", AsmStyle::Instruction},
        {"smb3", "\tsmb3 <$10", "smb3", AsmStyle::Instruction},
        {"bbr7", "\tbbr7 <$20, done", "bbr7", AsmStyle::Instruction},
        {"csh", "\tcsh", "csh", AsmStyle::Instruction},
        {"operand named like a mnemonic", "\tjmp set", "set", AsmStyle::Default},
        {"operand", "\tbbr7 <$20, done", "done", AsmStyle::Default},
        {"immediate", "\tlda #$10", "#", AsmStyle::Immediate},
        {"hex", "\tlda #$1F", "$1F", AsmStyle::Number},
        {"binary", "\t.db %01010101", "%01010101", AsmStyle::Number},
        {"decimal", "\ttii $1000, $2000, 32", "32", AsmStyle::Number},
        {"hex with suffix", "\tlda #0FFh", "0FFh", AsmStyle::Number},
        {"ca65 segment", ".segment \"CODE\"", ".segment", AsmStyle::Directive},
        {"ca65 proc", "\t.proc main", ".proc", AsmStyle::Directive},
        {"ca65 macro", "\t.macro wait", ".macro", AsmStyle::Directive},
        {"bank", "\t.bank 0", ".bank", AsmStyle::Directive},
        {"org", "\t.org $E000", ".org", AsmStyle::Directive},
        {"db", "\t.db 1, 2", ".db", AsmStyle::Directive},
        {"dw", "\t.dw reset", ".dw", AsmStyle::Directive},
        {"include", "\t.include \"pce.inc\"", ".include", AsmStyle::Directive},
        {"incbin", "\t.incbin \"tiles.bin\"", ".incbin", AsmStyle::Directive},
        {"directive without dot", "COUNT equ 3", "equ", AsmStyle::Directive},
        {"string", "\t.include \"pce.inc\"", "\"pce.inc\"", AsmStyle::String},
        {"character", "\tlda #'A'", "'A'", AsmStyle::String},
        {"label", "main:", "main:", AsmStyle::Label},
        {"label in column 0", "reset\tsei", "reset", AsmStyle::Label},
        {"instruction after a label", "reset\tsei", "sei", AsmStyle::Instruction},
        {"instruction after a colon label", "main: lda #1", "lda", AsmStyle::Instruction},
        {"ca65 local label", "@loop:\tdex", "@loop:", AsmStyle::LocalLabel},
        {"local label in column 0", ".loop\tdex", ".loop", AsmStyle::LocalLabel},
        {"local label as operand", "\tbne .loop", ".loop", AsmStyle::LocalLabel},
        {"ca65 local label as operand", "\tbne @loop", "@loop", AsmStyle::LocalLabel},
        {"comment", "; set up the VDC", "; set up the VDC", AsmStyle::Comment},
        {"comment after code", "\tlda #1 ; load", "; load", AsmStyle::Comment},
        {"semicolon in a string", "\t.db \"a;b\"", "\"a;b\"", AsmStyle::String},
        {"second line of CR LF text", "\tnop\r\n\tsax", "sax", AsmStyle::Instruction},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << QByteArray(row.source) << QByteArray(row.token) << row.style;
}

void TestHighlighting::assemblyTokens()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, token);
    QFETCH(int, style);
    auto *editor = editorWith(QStringLiteral("main.s"), source);
    // The token is taken at its last occurrence in the source, so a later copy of the same text is
    // what gets checked.
    const int at = int(source.lastIndexOf(token));
    QVERIFY(at >= 0);
    for (int i = at; i < at + token.size(); ++i)
        QCOMPARE(int(send(editor->RichEdit1, QsciScintilla::SCI_GETSTYLEAT, i)), style);
}

void TestHighlighting::stylesKeepTheEditorFont_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("styles");
    QTest::newRow("untitled") << "New File" << QList<int>{0};
    QTest::newRow("c") << "a.c" << QList<int>{QsciLexerCPP::Default, QsciLexerCPP::Keyword, QsciLexerCPP::Comment,
                                              QsciLexerCPP::PreProcessor, QsciLexerCPP::DoubleQuotedString};
    QTest::newRow("asm") << "a.s" << QList<int>{AsmStyle::Default, AsmStyle::Instruction, AsmStyle::Comment,
                                                AsmStyle::Label, AsmStyle::Number};
}

void TestHighlighting::stylesKeepTheEditorFont()
{
    QFETCH(QString, caption);
    QFETCH(QList<int>, styles);
    // A one-character text is enough, since the font is judged by measured widths and not by the
    // content.
    auto *editor = editorWith(caption, "x");
    // A line of 100 characters tells a 13 px face from a 12 px one.
    const QByteArray wide(100, 'W');
    const QByteArray narrow(100, 'i');
    // The expected width of 100 'W's is measured by Qt in the editor font.
    const double expected = QFontMetricsF(editorFont()).horizontalAdvance(QString::fromLatin1(wide));
    // The default, line-number and matched-brace styles are checked along with each lexer's own
    // styles.
    styles << QsciScintilla::STYLE_DEFAULT << QsciScintilla::STYLE_LINENUMBER << QsciScintilla::STYLE_BRACELIGHT;
    for (const int style : styles) {
        const auto width = [&](const QByteArray &sample) {
            // SCI_TEXTWIDTH measures the sample in pixels, drawn in the font of the given style.
            return double(editor->RichEdit1->SendScintilla(QsciScintilla::SCI_TEXTWIDTH, static_cast<unsigned long>(style),
                                                            sample.constData()));
        };
        // One pixel of slack covers rounding differences between Qt's measurement and Scintilla's.
        QVERIFY2(qAbs(width(wide) - expected) <= 1, qPrintable(QStringLiteral("style %1: %2, not %3").arg(style).arg(width(wide)).arg(expected)));
        QCOMPARE(width(narrow), width(wide)); // fixed pitch
    }
    // The widget's own font must also stay the editor font.
    QCOMPARE(editor->RichEdit1->font(), editorFont());
}

void TestHighlighting::stylesTakeThePalettesColours_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("keywordStyle");
    QTest::newRow("c") << "a.c" << int(QsciLexerCPP::Keyword);
    QTest::newRow("asm") << "a.s" << int(AsmStyle::Instruction);
}

void TestHighlighting::stylesTakeThePalettesColours()
{
    QFETCH(QString, caption);
    QFETCH(int, keywordStyle);
    auto *editor = new TFormEdit(host());
    // The palette is set before the caption, so the lexer's styles are built from the dark
    // colours.
    editor->RichEdit1->setPalette(darkPalette());
    editor->setCaption(caption);
    const HighlightColours colours = highlightColoursFor(darkPalette());
    QsciScintilla *text = editor->RichEdit1;
    const auto colour = [text](unsigned int message, int style) {
        const long bgr = send(text, message, static_cast<unsigned long>(style));
        // Scintilla packs colours as 0xBBGGRR. For example, 0x292623 unpacks to red 0x23, green
        // 0x26 and blue 0x29, the dark palette's Base.
        return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
    };
    QCOMPARE(colour(QsciScintilla::SCI_STYLEGETBACK, 0), colours.paper);
    QCOMPARE(colour(QsciScintilla::SCI_STYLEGETFORE, 0), colours.text);
    // The keyword style keeps the paper as its background and differs only in its foreground
    // colour.
    QCOMPARE(colour(QsciScintilla::SCI_STYLEGETBACK, keywordStyle), colours.paper);
    QCOMPARE(colour(QsciScintilla::SCI_STYLEGETFORE, keywordStyle), colours.keyword);
}

void TestHighlighting::lineNumberMarginGrowsWithTheLineCount()
{
    auto *editor = editorWith(QStringLiteral("a.c"), "int x;\n");
    QsciScintilla *text = editor->RichEdit1;
    QCOMPARE(text->marginType(0), QsciScintilla::NumberMargin);
    // The width of one digit in the line-number style is the unit for the margin checks below.
    const int digitWidth = int(send(text, QsciScintilla::SCI_TEXTWIDTH, QsciScintilla::STYLE_LINENUMBER,
                                    reinterpret_cast<long>("9")));
    const int few = text->marginWidth(0);
    // Even a one-line text gets room for at least two digits.
    QVERIFY(few >= 2 * digitWidth);
    editor->setTextBytes(QByteArray(123456, '\n'));
    // 123456 newlines make 123457 lines, six digits, and the check waits because the margin is
    // resized later.
    QTRY_VERIFY(text->marginWidth(0) >= 6 * digitWidth);
    // Typing lines grows it too; removing them shrinks it again.
    text->selectAll();
    text->removeSelectedText();
    // With the text cleared, the margin must return to exactly its first width.
    QTRY_COMPARE(text->marginWidth(0), few);
    editor->setCaption(QStringLiteral("a.txt"));
    // Dropping the lexer through a plain-text caption must not change the margin.
    QCOMPARE(text->marginWidth(0), few);
}

void TestHighlighting::currentLineAndBracesAreMarked_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("bracesMarked");
    QTest::newRow("untitled") << "New File" << false;
    QTest::newRow("c") << "a.c" << true;
    QTest::newRow("asm") << "a.s" << false;
}

void TestHighlighting::currentLineAndBracesAreMarked()
{
    QFETCH(QString, caption);
    QFETCH(bool, bracesMarked);
    auto *editor = editorWith(caption, "f(x)");
    QsciScintilla *text = editor->RichEdit1;
    // The current line must be highlighted, on a background that differs from the default paper.
    QVERIFY(send(text, QsciScintilla::SCI_GETCARETLINEVISIBLE));
    const long paper = send(text, QsciScintilla::SCI_STYLEGETBACK, QsciScintilla::STYLE_DEFAULT);
    QVERIFY(send(text, QsciScintilla::SCI_GETCARETLINEBACK) != paper);

    // The caret after ")": in C both braces of the pair are painted on the matched-brace colour,
    // which the text between them is not; elsewhere no brace is.
    QSignalSpy updates(text, &QsciScintilla::SCN_UPDATEUI);
    // In "f(x)", position 4 is after ")". The braces are at 1 and 3, and "x" is at 2.
    send(text, QsciScintilla::SCI_GOTOPOS, 4);
    const QColor matched = highlightColoursFor(text->palette()).braceMatch;
    if (bracesMarked) {
        QTRY_VERIFY(paintedWith(text, 1, matched) && paintedWith(text, 3, matched));
    } else {
        // Painted until the control has told of the caret's move, the moment braces are marked.
        QTRY_VERIFY(paintedAfterCaretMove(text, updates));
        QVERIFY(!paintedWith(text, 1, matched));
        QVERIFY(!paintedWith(text, 3, matched));
    }
    // In every case, the "x" between the braces is never on the matched-brace colour.
    QVERIFY(!paintedWith(text, 2, matched));
}

void TestHighlighting::enterKeepsTheIndentation_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("tab, c") << "a.c" << QByteArray("\tif (x) {") << QByteArray("\tif (x) {\n\t");
    QTest::newRow("spaces, asm") << "a.s" << QByteArray("    lda #1") << QByteArray("    lda #1\n    ");
    QTest::newRow("tab and spaces") << "New File" << QByteArray("\t  x") << QByteArray("\t  x\n\t  ");
    QTest::newRow("none") << "a.c" << QByteArray("int x;") << QByteArray("int x;\n");
    // The caret goes before the existing CRLF, so Return adds "\r\n\t" there and the old line end
    // follows it.
    QTest::newRow("crlf") << "a.c" << QByteArray("\tx;\r\n") << QByteArray("\tx;\r\n\t\r\n");
}

void TestHighlighting::enterKeepsTheIndentation()
{
    QFETCH(QString, caption);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    auto *editor = editorWith(caption, before);
    QsciScintilla *text = editor->RichEdit1;
    text->setFocus();
    // At the end of the first line.
    send(text, QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(send(text, QsciScintilla::SCI_GETLINEENDPOSITION, 0)));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(editor->textBytes(), after);
}

QTEST_MAIN(TestHighlighting)
#include "test_highlighting.moc"
