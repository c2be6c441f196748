// The Output pane: a run headed and closed, its output kept as lines and shown as it comes, its
// diagnostics as links, stepping through them, selecting and copying lines, and floods of output.
#include "support/contrast.h"
#include "support/fixtures.h"
#include "toolrun/outputmodel.h"
#include "toolrun/outputpane.h"
#include "toolrun/outputview.h"
#include "toolrun/toolrunner.h"


#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Builds the result of a tool that ended by itself; the pane's closing line is made from the two
// values, so exited(0, 1234) closes with "Exited with code 0 after 1.23 s" and exited(2, 50) with
// "Exited with code 2 after 0.05 s".
ToolResult exited(int code, qint64 elapsedMs)
{
    ToolResult result;
    result.outcome = ToolResult::Outcome::Exited;
    result.exitCode = code;
    result.elapsedMs = elapsedMs;
    return result;
}

// The working folder named by every run here; relative file names in diagnostics are resolved
// against it, so "game.c(12)" reports "/home/u/games/game.c" and "../lib/x.s(7)" reports
// "/home/u/lib/x.s".
const QString folder = QStringLiteral("/home/u/games");

// Lines "line 1" to "line <count>"; every <errorEvery>th is an error of deep.c at its own number.
QByteArray flood(int count, int errorEvery)
{
    QByteArray output;
    for (int i = 1; i <= count; ++i) {
        const QByteArray number = QByteArray::number(i);
        // The error form is the "file(line): Error:" one that the pane turns into a link, so each
        // error's line number equals its own position in the output.
        output += i % errorEvery == 0 ? "deep.c(" + number + "): Error: line " + number : "line " + number;
        output += '\n';
    }
    return output;
}

// Links are told apart from plain rows only by the underline of the font the model hands out; a
// row with no font of its own gives a default QFont, which is not underlined.
bool isUnderlined(const QModelIndex &row)
{
    return row.data(Qt::FontRole).value<QFont>().underline();
}

// A row's own colour; none for plain text.
QColor colourOf(const QModelIndex &row)
{
    // A row without a ForegroundRole gives an invalid QColor, so two plain rows compare equal and
    // differ from any coloured link.
    return row.data(Qt::ForegroundRole).value<QColor>();
}

// Notes the number of rows in a view each time the event loop turns.
class TurnWatcher
{
public:
    // A zero-interval timer fires each time the event loop is free, so the samples fall between
    // the pane's batches of work; a pane that added every row only at the run's end would leave no
    // sample between the header and the full count.
    explicit TurnWatcher(const QAbstractItemModel *model)
    {
        // The model is kept as a raw pointer, so the watcher must be stopped or destroyed before
        // the model goes.
        QObject::connect(&m_timer, &QTimer::timeout, [this, model] { rowCounts << model->rowCount(); });
        m_timer.start(0);
    }
    // Stopped once the run is over, so later turns add no samples of the finished model.
    void stop() { m_timer.stop(); }

    // One entry per turn, in the order they were taken; repeated counts are left in.
    QList<int> rowCounts;

private:
    QTimer m_timer;
};
} // namespace

// Each test gets a new window and pane from init and loses them in cleanup, so no run, selection
// or diagnostic carries over from one test to the next.
class TestOutputPane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runIsHeadedAndClosed_data();
    void runIsHeadedAndClosed();
    void outputIsDecodedAsUtf8_data();
    void outputIsDecodedAsUtf8();
    void unfinishedLineIsShownAsItArrives();
    void lineWithoutEndIsShownWholeInPieces();
    void newRunForgetsTheOldOne();
    void diagnosticsAreLinks();
    void linksAreReadableOnLightAndDark_data();
    void linksAreReadableOnLightAndDark();
    void activatingALinkReportsItsDiagnostic_data();
    void activatingALinkReportsItsDiagnostic();
    void plainLinesActivateNothing();
    void messageOverSeveralLinesIsOneLink_data();
    void messageOverSeveralLinesIsOneLink();
    void firstDiagnosticIsInSightAfterTheRun_data();
    void firstDiagnosticIsInSightAfterTheRun();
    void nextAndPreviousStepThroughLinks();
    void stepsWithoutLinksDoNothing();
    void hundredThousandLinesArriveComplete();
    void floodIsShownCompleteAsItComes_data();
    void floodIsShownCompleteAsItComes();
    void errorsDeepInAFloodAreLinks();
    void linesAreSelectedAndCopied();
    void pointerShowsLinks();
    void screenReaderReadsEachLine();

private:
    QStringList lines() const;
    // Counts every row, header and closing rows included.
    int rowCount() const { return m_pane->model()->rowCount(); }
    // Runs one whole run at once: fixed command, no unsaved note, so the header is exactly two
    // rows, and a close as code 1 after 10 ms, which shows as "Exited with code 1 after 0.01 s".
    void feed(const QByteArray &output);
    // Finds the first row whose display text is exactly `text`; with no match it gives an invalid
    // index, and with duplicates only the first counts.
    QModelIndex rowOf(const QString &text) const;
    // Clicks the row's centre moved by `offset`; the click goes to the viewport, which receives
    // the view's mouse events.
    void click(const QModelIndex &row, QPoint offset = QPoint());

    // Owns the pane through Qt's parent chain; resetting it deletes both.
    std::unique_ptr<QMainWindow> m_window;
    // Not owned here; it lives only between init and cleanup.
    OutputPane *m_pane = nullptr;
};

void TestOutputPane::init()
{
    m_window = std::make_unique<QMainWindow>();
    // Big enough for the dock to show several rows, so that visual rectangles and clicks land on
    // real rows.
    m_window->resize(700, 500);
    m_pane = new OutputPane(m_window.get());
    m_window->addDockWidget(Qt::BottomDockWidgetArea, m_pane);
    m_window->show();
    // Waits until the window is on screen, since visualRect and synthetic mouse events need a
    // laid-out, exposed view.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestOutputPane::cleanup()
{
    // Destroying the window also destroys the pane it parents, so the next test's init starts from
    // nothing.
    m_window.reset();
}

QStringList TestOutputPane::lines() const
{
    QStringList texts;
    // Reads DisplayRole row by row, so the list mirrors exactly what the view shows, headers and
    // closing line included.
    for (int row = 0; row < rowCount(); ++row)
        texts << m_pane->model()->index(row).data().toString();
    return texts;
}

void TestOutputPane::feed(const QByteArray &output)
{
    // The command is "cc 'game.c'", so the first row reads "Running: cc 'game.c'", which the
    // selection test drags from.
    m_pane->beginRun(QStringLiteral("cc 'game.c'"), folder, false);
    // The whole output arrives in one piece, unlike the tests that feed it chunk by chunk.
    m_pane->appendOutput(output);
    m_pane->endRun(exited(1, 10));
}

QModelIndex TestOutputPane::rowOf(const QString &text) const
{
    // Searches from row 0, stops at the first hit and needs the whole text to match, so "done"
    // does not find "done 2".
    const QModelIndexList found = m_pane->model()->match(m_pane->model()->index(0), Qt::DisplayRole, text, 1,
                                                         Qt::MatchExactly);
    return found.value(0);
}

void TestOutputPane::click(const QModelIndex &row, QPoint offset)
{
    QTest::mouseClick(m_pane->view()->viewport(), Qt::LeftButton, {},
                      m_pane->view()->visualRect(row).center() + offset);
}

// Each row pairs a result with the closing line it must produce; elapsed times are shown in
// seconds with two decimals, so 3100 ms reads "3.10 s".
void TestOutputPane::runIsHeadedAndClosed_data()
{
    QTest::addColumn<ToolResult>("result");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("closing");

    // Only its error is set; the closing line shows that text after "Could not start: " and gives
    // no time.
    ToolResult couldNotStart;
    couldNotStart.error = QStringLiteral("execve: No such file or directory");
    ToolResult stopped;
    stopped.outcome = ToolResult::Outcome::Stopped;
    stopped.elapsedMs = 3100;
    // A copy of the stopped result, so the two rows differ only in the signal: a non-zero signal
    // turns "Stopped after" into "Ended by signal 11 after".
    ToolResult killed = stopped;
    killed.signal = 11;

    QTest::newRow("success") << exited(0, 1234) << false << "Exited with code 0 after 1.23 s";
    QTest::newRow("failure, unsaved") << exited(2, 50) << true << "Exited with code 2 after 0.05 s";
    QTest::newRow("could not start") << couldNotStart << false
                                     << "Could not start: execve: No such file or directory";
    QTest::newRow("stopped") << stopped << true << "Stopped after 3.10 s";
    QTest::newRow("signal") << killed << false << "Ended by signal 11 after 3.10 s";
}

void TestOutputPane::runIsHeadedAndClosed()
{
    QFETCH(ToolResult, result);
    QFETCH(bool, unsaved);
    QFETCH(QString, closing);
    // The pane carries a fixed object name, checked here before any run.
    QCOMPARE(m_pane->objectName(), QStringLiteral("OutputPane"));

    m_pane->beginRun(QStringLiteral("cl65 -t pce 'my game.c'"), folder, unsaved);
    m_pane->appendOutput("first\nsecond\n");
    m_pane->endRun(result);

    // Expected order: the command, the folder, the unsaved note only when asked for, the output
    // lines, then the closing line last.
    QStringList expected{QStringLiteral("Running: cl65 -t pce 'my game.c'"),
                         QStringLiteral("In folder: /home/u/games")};
    if (unsaved) {
        expected << QStringLiteral("The document has unsaved changes: the tool sees the file as "
                                   "it was last saved.");
    }
    expected << QStringLiteral("first") << QStringLiteral("second") << closing;
    QCOMPARE(lines(), expected);
}

void TestOutputPane::outputIsDecodedAsUtf8_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QString>("shown");
    // Multi-byte UTF-8 sequences come out as single characters.
    QTest::newRow("valid") << QByteArrayList{"caf\xc3\xa9 \xe2\x82\xac\n"} << QStringLiteral("café €");
    // Each invalid byte becomes its own U+FFFD, so two bad bytes give two replacement characters.
    QTest::newRow("invalid bytes") << QByteArrayList{"caf\xc3\xa9 \xff\xfe end\n"}
                                   << QStringLiteral("café \uFFFD\uFFFD end");
    // A character cut across chunks is put back together, so the decoder has to keep its
    // unfinished bytes from one appendOutput to the next.
    QTest::newRow("character split between chunks")
        << QByteArrayList{"caf\xc3", "\xa9 \xe2", "\x82", "\xac\n"} << QStringLiteral("café €");
    // The CR before the LF is dropped rather than shown.
    QTest::newRow("CR LF") << QByteArrayList{"one\r\n"} << QStringLiteral("one");
    // 16384 characters is the longest a single row may get; a line exactly that long, CR LF not
    // counted, stays one row.
    QTest::newRow("longest whole line, CR LF") << QByteArrayList{QByteArray(16384, 'y') + "\r\n"}
                                               << QString(16384, u'y');
    // A NUL byte is shown as U+FFFD rather than ending the line.
    QTest::newRow("NUL") << QByteArrayList{QByteArray("a\0b\n", 4)} << QStringLiteral("a\uFFFDb");
    // Output without a final line end is still shown once the run ends.
    QTest::newRow("no final line end") << QByteArrayList{"last words"} << QStringLiteral("last words");
    // Bytes of a character left unfinished at the run's end are not dropped: each becomes U+FFFD.
    QTest::newRow("truncated character at the end") << QByteArrayList{"end \xe2\x82"}
                                                    << QStringLiteral("end \uFFFD\uFFFD");
}

void TestOutputPane::outputIsDecodedAsUtf8()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QString, shown);
    m_pane->beginRun(QStringLiteral("tool"), folder, false);
    for (const QByteArray &chunk : std::as_const(chunks)) {
        // Each piece is shown before the next one comes.
        QSignalSpy inserted(m_pane->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(m_pane->model(), &QAbstractItemModel::dataChanged);
        m_pane->appendOutput(chunk);
        // QTRY spins the event loop, which the pane may need to show the piece; the next chunk is
        // only sent afterwards.
        QTRY_VERIFY(inserted.count() + changed.count() > 0);
    }
    m_pane->endRun(exited(0, 0));
    // Skipping the two header rows, the output must be exactly one row followed by the closing
    // line.
    QCOMPARE(lines().mid(2, 2), (QStringList{shown, QStringLiteral("Exited with code 0 after 0.00 s")}));
}

void TestOutputPane::unfinishedLineIsShownAsItArrives()
{
    m_pane->beginRun(QStringLiteral("tool"), folder, false);
    m_pane->appendOutput("Linking... ");
    // An unfinished line is shown as the last row before any line end arrives.
    QTRY_COMPARE(lines().last(), QStringLiteral("Linking... "));
    m_pane->appendOutput("caf\xc3");
    // A lone lead byte is held back rather than shown as U+FFFD while its rest may still come.
    QTRY_COMPARE(lines().last(), QStringLiteral("Linking... caf"));
    m_pane->appendOutput("\xa9 done\nnext");
    // The line end completes the same row it started; the text after it starts a new row.
    QTRY_COMPARE(lines().mid(2), (QStringList{QStringLiteral("Linking... café done"), QStringLiteral("next")}));
    m_pane->endRun(exited(0, 0));
    // Ending the run neither repeats nor changes the unfinished "next".
    QCOMPARE(lines().mid(2, 2), (QStringList{QStringLiteral("Linking... café done"), QStringLiteral("next")}));
}

void TestOutputPane::lineWithoutEndIsShownWholeInPieces()
{
    // Two-byte characters, so that pieces cut by bytes must respect character boundaries.
    const QByteArray unit = "\xc3\xa9";
    // 150000 two-byte characters, 300000 bytes, which is far more than one row's limit of 16384
    // characters, so at least 10 rows.
    const int count = 150000;
    m_pane->beginRun(QStringLiteral("tool"), folder, false);
    // 7001 characters, 14002 bytes, per piece, so 22 pieces with 2979 characters in the last; the
    // piece size and the row limit do not line up.
    for (int sent = 0; sent < count; sent += 7001)
        m_pane->appendOutput(unit.repeated(std::min(7001, count - sent)));
    // Shown as it comes, before the tool ends.
    QTRY_VERIFY(rowCount() > 4);
    m_pane->endRun(exited(0, 0));

    // Drops the two header rows and the closing row.
    const QStringList shown = lines().mid(2, lines().size() - 3);
    // Joined back together, the rows give the whole text, so no character is lost, doubled or cut
    // in half at a row boundary.
    QCOMPARE(shown.join(QString()), QString(u'é').repeated(count));
    for (const QString &line : shown)
        QVERIFY(line.size() <= 16384);
}

void TestOutputPane::newRunForgetsTheOldOne()
{
    feed("game.c(3): Error: x\n");
    // The error line of the first run is counted as one diagnostic.
    QCOMPARE(m_pane->diagnosticCount(), 1);
    m_pane->beginRun(QStringLiteral("second"), folder, false);
    // beginRun forgets both the earlier diagnostics and the earlier rows before anything new
    // arrives.
    QCOMPARE(m_pane->diagnosticCount(), 0);
    QCOMPARE(lines(), (QStringList{QStringLiteral("Running: second"), QStringLiteral("In folder: /home/u/games")}));
    m_pane->showMessage(QStringLiteral("Nothing ran."));
    // showMessage replaces everything, headers included, with its single line.
    QCOMPARE(lines(), QStringList{QStringLiteral("Nothing ran.")});
}

void TestOutputPane::diagnosticsAreLinks()
{
    // Two forms count as diagnostics: "file(line): Error:" and "file:line:col: warning:"; the
    // lines around them stay plain.
    feed("Compiling\n"
         "game.c(12): Error: Undefined symbol: 'x'\n"
         "game.c:3:5: warning: unused variable 'y'\n"
         "done\n");
    QCOMPARE(m_pane->diagnosticCount(), 2);
    const QModelIndex error = rowOf(QStringLiteral("game.c(12): Error: Undefined symbol: 'x'"));
    const QModelIndex warning = rowOf(QStringLiteral("game.c:3:5: warning: unused variable 'y'"));
    const QModelIndex plain = rowOf(QStringLiteral("done"));
    QVERIFY(isUnderlined(error));
    QVERIFY(isUnderlined(warning));
    // Errors and warnings get different colours, and plain text keeps none of its own.
    QVERIFY(colourOf(error) != colourOf(warning));
    QVERIFY(!isUnderlined(plain));
    QVERIFY(colourOf(plain) != colourOf(error));

    // A last line without a line end is read too, once the run is over.
    feed("game.c(12): Error: x");
    QCOMPARE(m_pane->diagnosticCount(), 1);
    QVERIFY(isUnderlined(rowOf(QStringLiteral("game.c(12): Error: x"))));
}

void TestOutputPane::linksAreReadableOnLightAndDark_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("cream") << QColor(0xfd, 0xf6, 0xe3) << QColor(0x33, 0x33, 0x33);
    QTest::newRow("dark grey") << QColor(0x23, 0x26, 0x29) << QColor(0xef, 0xf0, 0xf1);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
}

void TestOutputPane::linksAreReadableOnLightAndDark()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    // The palette is set before the run, and the check is on the colour each row reports itself.
    QPalette palette = m_pane->view()->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    m_pane->view()->setPalette(palette);
    feed("game.c(12): Error: x\ngame.c:3:5: warning: y\n");
    for (const char *line : {"game.c(12): Error: x", "game.c:3:5: warning: y"}) {
        const QColor shown = colourOf(rowOf(QLatin1String(line)));
        // A link's own colour must reach a contrast of at least 4.5 against the view's base
        // colour, on light and on dark palettes alike.
        QVERIFY2(contrast(shown, base) >= 4.5, line);
    }
}

void TestOutputPane::activatingALinkReportsItsDiagnostic_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lineNumber");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("byKey");
    // Each row gives the output line, the file and position it must report, and whether it is
    // activated by Return instead of a click; without a column in the line the column is 0.
    QTest::newRow("relative, click") << "game.c(12): Error: x" << "/home/u/games/game.c" << 12 << 0 << false;
    QTest::newRow("relative, Return") << "game.c(12): Error: x" << "/home/u/games/game.c" << 12 << 0 << true;
    // A parent-folder step is resolved, so "../lib/x.s" in /home/u/games reports /home/u/lib/x.s.
    QTest::newRow("parent folder") << "../lib/x.s(7): Error: ':' expected" << "/home/u/lib/x.s" << 7 << 0 << false;
    // An absolute path is kept as it is, space included, and its column is read.
    QTest::newRow("absolute with column") << "/src/my game.c:3:5: warning: y" << "/src/my game.c" << 3 << 5 << true;
}

void TestOutputPane::activatingALinkReportsItsDiagnostic()
{
    QFETCH(QString, line);
    QFETCH(QString, file);
    QFETCH(int, lineNumber);
    QFETCH(int, column);
    QFETCH(bool, byKey);
    // Plain lines on both sides, so the link is neither the first nor the last output row.
    feed("before\n" + line.toUtf8() + "\nafter\n");
    // Created after the run, so only the activation made below is counted.
    QSignalSpy activated(m_pane, &OutputPane::diagnosticActivated);
    const QModelIndex row = rowOf(line);
    QVERIFY(row.isValid());
    OutputView *view = m_pane->view();
    if (byKey) {
        // Return acts on the current row and only reaches the view while it has focus.
        view->setCurrentIndex(row);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        click(row, QPoint(20, 0));
    }
    QCOMPARE(activated.size(), 1);
    const auto diagnostic = activated.first().first().value<Diagnostic>();
    QCOMPARE(diagnostic.file, file);
    QCOMPARE(diagnostic.line, lineNumber);
    QCOMPARE(diagnostic.column, column);
    // Activating a link also selects its line.
    QCOMPARE(view->selectedText(), line);
}

void TestOutputPane::plainLinesActivateNothing()
{
    feed("before\ngame.c(12): Error: x\nafter\n");
    QSignalSpy activated(m_pane, &OutputPane::diagnosticActivated);
    OutputView *view = m_pane->view();
    view->setCurrentIndex(rowOf(QStringLiteral("after")));
    // Return on a plain row and a click on another plain row must both report nothing, though the
    // output has a link.
    QTest::keyClick(view, Qt::Key_Return);
    click(rowOf(QStringLiteral("before")));
    QCOMPARE(activated.size(), 0);
}

void TestOutputPane::messageOverSeveralLinesIsOneLink_data()
{
    // The `before` lines stay plain, yet the assembler's file comes from one of them: its '#[1]
    // "game.s"' line names the file the later listing line belongs to.
    QTest::addColumn<QStringList>("before");  // plain lines before the message
    QTest::addColumn<QStringList>("message"); // the lines of one message
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lineNumber");
    QTest::newRow("C compiler")
        << QStringList{"compiling game.c"}
        << QStringList{";error: game.c(8)", "; y = 2;", ";   ^", ";******  undeclared variable  ******"}
        << "/home/u/games/game.c" << 8;
    QTest::newRow("assembler")
        << QStringList{"pass 2", "#[1]   \"game.s\""}
        << QStringList{"   12  00:E000            lda   #$10", "       Error: Unknown instruction!"}
        << "/home/u/games/game.s" << 12;
}

void TestOutputPane::messageOverSeveralLinesIsOneLink()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, message);
    QFETCH(QString, file);
    QFETCH(int, lineNumber);
    // Lines joined with '\n' and ended with one, then "after" as a plain line behind the message.
    feed((before + message + QStringList{QStringLiteral("after")}).join(u'\n').toUtf8() + '\n');
    QCOMPARE(m_pane->diagnosticCount(), 1);

    OutputView *view = m_pane->view();
    QSignalSpy activated(m_pane, &OutputPane::diagnosticActivated);
    for (const QString &line : std::as_const(message)) {
        const QModelIndex row = rowOf(line);
        QVERIFY2(isUnderlined(row), qPrintable(line));
        click(row, QPoint(10, 0));
        QCOMPARE(activated.size(), 1);
        // takeFirst empties the spy, so each click must cause exactly one report of its own.
        const auto diagnostic = activated.takeFirst().first().value<Diagnostic>();
        QCOMPARE(diagnostic.file, file);
        QCOMPARE(diagnostic.line, lineNumber);
        // The whole message is selected, whichever of its lines was clicked.
        QCOMPARE(view->selectedText(), message.join(u'\n'));
    }
    // Neither the lines before the message, the file-naming line included, nor the one after it is
    // underlined or reports anything when clicked.
    for (const QString &line : before + QStringList{QStringLiteral("after")}) {
        QVERIFY2(!isUnderlined(rowOf(line)), qPrintable(line));
        click(rowOf(line));
    }
    QCOMPARE(activated.size(), 0);
}

void TestOutputPane::firstDiagnosticIsInSightAfterTheRun_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("inSight"); // lines that must be in sight, the first at the top if it can
    QTest::addColumn<bool>("selected");       // those lines are the selection

    // Forty plain lines before and forty after, far more than an 80-pixel view shows, so the view
    // has to scroll to bring the diagnostic into sight.
    QByteArray longBefore;
    for (int i = 1; i <= 40; ++i)
        longBefore += "line " + QByteArray::number(i) + '\n';
    QByteArray longAfter;
    for (int i = 41; i <= 80; ++i)
        longAfter += "line " + QByteArray::number(i) + '\n';
    const QStringList block{";error: game.c(8)", "; y = 2;", ";   ^", ";******  undeclared variable  ******"};
    QTest::newRow("C compiler block amid long output")
        << longBefore + block.join(u'\n').toUtf8() + "\ngame.c(9): Error: second\n" + longAfter << block << true;
    QTest::newRow("warning first, near the end")
        << longBefore + longAfter + "a.c:3:1: warning: w\n" << QStringList{"a.c:3:1: warning: w"} << true;
    QTest::newRow("no diagnostics: the closing line")
        << longBefore + longAfter << QStringList{"Exited with code 1 after 0.01 s"} << false;
}

void TestOutputPane::firstDiagnosticIsInSightAfterTheRun()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, inSight);
    QFETCH(bool, selected);
    // As low as the pane is at the main window's designed size.
    m_pane->view()->setFixedHeight(80);
    // Created before the run, so any report the run's end might send is counted.
    QSignalSpy activated(m_pane, &OutputPane::diagnosticActivated);
    feed(output);
    OutputView *view = m_pane->view();
    QCOMPARE(view->selectedText(), selected ? inSight.join(u'\n') : QString());
    const QRect shown = view->viewport()->rect();
    const QRect first = view->visualRect(rowOf(inSight.first()));
    const QRect last = view->visualRect(rowOf(inSight.last()));
    QVERIFY2(shown.contains(first) && shown.contains(last), qPrintable(inSight.first()));
    // A diagnostic at the top, unless the output after it is too short to fill the view.
    QScrollBar *scroll = view->verticalScrollBar();
    // "At the top" allows the first line to start less than one row height below the viewport's
    // top edge.
    QVERIFY(!selected || first.top() < first.height() || scroll->value() == scroll->maximum());

    // Shown, not activated: no editor moves until the user asks; the first step goes to it.
    QCOMPARE(activated.size(), 0);
    if (selected) {
        // The first step after the run goes to the diagnostic already selected rather than past
        // it.
        QVERIFY(m_pane->nextError());
        QCOMPARE(view->selectedText(), inSight.join(u'\n'));
    }
}

void TestOutputPane::nextAndPreviousStepThroughLinks()
{
    feed("a.c(1): Error: one\nplain\nb.c(2): Error: two\nc.c:3:1: warning: three\n");
    QSignalSpy activated(m_pane, &OutputPane::diagnosticActivated);
    // Takes the newest report out of the spy and gives its line, so each check also removes what
    // it read.
    const auto lastLine = [&] { return activated.takeLast().first().value<Diagnostic>().line; };

    QVERIFY(m_pane->nextError());
    QCOMPARE(lastLine(), 1);
    QCOMPARE(m_pane->view()->selectedText(), QStringLiteral("a.c(1): Error: one"));
    QVERIFY(m_pane->nextError());
    QCOMPARE(lastLine(), 2);
    QVERIFY(m_pane->nextError());
    QCOMPARE(lastLine(), 3);
    QCOMPARE(m_pane->view()->selectedText(), QStringLiteral("c.c:3:1: warning: three"));
    // After the last link the steps wrap to the first, and back from the first to the last.
    QVERIFY(m_pane->nextError());
    QCOMPARE(lastLine(), 1);
    QVERIFY(m_pane->previousError());
    QCOMPARE(lastLine(), 3);
    QVERIFY(m_pane->previousError());
    QCOMPARE(lastLine(), 2);

    // A click moves the place from which the steps go on.
    click(rowOf(QStringLiteral("c.c:3:1: warning: three")));
    QCOMPARE(lastLine(), 3);
    QVERIFY(m_pane->previousError());
    QCOMPARE(lastLine(), 2);

    // A new run starts again from its first link.
    feed("d.c(4): Error: four\ne.c(5): Error: five\n");
    QVERIFY(m_pane->previousError());
    QCOMPARE(lastLine(), 5);
    feed("d.c(4): Error: four\ne.c(5): Error: five\n");
    // Stepping forward from a fresh run starts at its first link, 4.
    QVERIFY(m_pane->nextError());
    QCOMPARE(lastLine(), 4);
}

void TestOutputPane::stepsWithoutLinksDoNothing()
{
    QSignalSpy activated(m_pane, &OutputPane::diagnosticActivated);
    // Before any run there is nothing to step to; the call says so by returning false.
    QVERIFY(!m_pane->nextError());
    feed("all good\n");
    QVERIFY(!m_pane->nextError());
    QVERIFY(!m_pane->previousError());
    QCOMPARE(activated.size(), 0);
}

void TestOutputPane::hundredThousandLinesArriveComplete()
{
    const int count = 100000;
    // A real runner whose output goes straight into the pane, as in the application; run returns
    // only once the tool has ended.
    ToolRunner runner(m_window.get());
    connect(&runner, &ToolRunner::outputArrived, m_pane, &OutputPane::appendOutput);
    QElapsedTimer clock;
    clock.start();
    m_pane->beginRun(QStringLiteral("many_lines.sh 100000"), folder, false);
    const ToolResult result = runner.run(fixture(QStringLiteral("many_lines.sh")), {QString::number(count)},
                                         QString(), QStringLiteral("many_lines.sh"));
    m_pane->endRun(result);
    const qint64 elapsed = clock.elapsed();
    QVERIFY(result.succeeded());

    const QStringList shown = lines();
    // Two header rows and the closing row besides the 100000 output lines.
    QCOMPARE(shown.size(), count + 3);
    for (int i = 1; i <= count; ++i)
        QCOMPARE(shown[i + 1], QStringLiteral("line %1").arg(i));
    qInfo("100,000 lines shown in %lld ms", elapsed);
    // The limit covers the tool, the runner and the pane together.
    QVERIFY2(elapsed < 20000, qPrintable(QString::number(elapsed)));
}

void TestOutputPane::floodIsShownCompleteAsItComes_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("shown");

    const int count = 60000;
    QStringList numbered;
    for (int i = 1; i <= count; ++i)
        numbered << (i % 1000 == 0 ? QStringLiteral("deep.c(%1): Error: line %1") : QStringLiteral("line %1")).arg(i);
    QTest::newRow("lines") << flood(count, 1000) << numbered;

    // 5 MB without a line end: shown in pieces, a few at a time.
    const int pieceLength = 16384;
    const QByteArray longLine(5000000, 'x');
    QStringList pieces;
    for (qsizetype at = 0; at < longLine.size(); at += pieceLength)
        pieces << QString::fromLatin1(longLine.mid(at, pieceLength));
    QTest::newRow("one long line") << longLine << pieces;
}

void TestOutputPane::floodIsShownCompleteAsItComes()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, shown);
    // The closing row is left out, so any count between these two bounds is a state seen before
    // the run was complete.
    const int headerRows = 2; // command line and folder
    const int allRows = headerRows + int(shown.size());

    m_pane->beginRun(QStringLiteral("flood"), folder, false);
    TurnWatcher watcher(m_pane->model());
    // In the pieces the runner reads from its pipe, a little apart, as from a busy tool.
    constexpr qsizetype pipeRead = 64 * 1024;
    constexpr int arrivalInterval = 10; // ms
    qsizetype sent = 0;
    QTimer feeder;
    connect(&feeder, &QTimer::timeout, this, [&] {
        // mid returns only what is left on the last tick, so the final slice may be short.
        m_pane->appendOutput(output.mid(sent, pipeRead));
        sent += pipeRead;
        if (sent >= output.size())
            feeder.stop();
    });
    feeder.start(arrivalInterval);
    // Waits, turning the event loop, until every slice has been sent.
    QTRY_VERIFY_WITH_TIMEOUT(!feeder.isActive(), 60000);
    m_pane->endRun(exited(1, 10));
    watcher.stop();

    // Shown while it came, not only at the run's end.
    QList<int> partlyShown;
    for (int count : std::as_const(watcher.rowCounts)) {
        if (count > headerRows && count < allRows && !partlyShown.contains(count))
            partlyShown << count;
    }
    // At least two different partial counts must have been seen, so rows appeared in several steps
    // and not all at once.
    QVERIFY2(partlyShown.size() >= 2, qPrintable(QString::number(partlyShown.size())));

    // Complete, in order, and the run's end after its last line.
    QStringList expected = shown;
    expected << QStringLiteral("Exited with code 1 after 0.01 s");
    QCOMPARE(lines().mid(2), expected);
}

void TestOutputPane::errorsDeepInAFloodAreLinks()
{
    const int count = 60000;
    feed(flood(count, 1000));
    // One diagnostic per thousand lines: 60 for 60000.
    QCOMPARE(m_pane->diagnosticCount(), count / 1000);

    // Stepping reaches each error at its own line, across all the slices it was shown in.
    QSignalSpy activated(m_pane, &OutputPane::diagnosticActivated);
    // Stepping from a fresh run visits the errors in output order, each with a single report.
    for (int line = 1000; line <= count; line += 1000) {
        QVERIFY(m_pane->nextError());
        QCOMPARE(activated.takeFirst().first().value<Diagnostic>().line, line);
        QCOMPARE(m_pane->view()->selectedText(), QStringLiteral("deep.c(%1): Error: line %1").arg(line));
    }

    // A click on one far from the end opens its file at its line.
    const QString text = QStringLiteral("deep.c(45000): Error: line 45000");
    const QModelIndex row = rowOf(text);
    QVERIFY(row.isValid());
    OutputView *view = m_pane->view();
    // Scrolled into view first: the click lands on the row's visual rectangle, which must lie
    // inside the viewport.
    view->scrollTo(row);
    click(row, QPoint(20, 0));
    QCOMPARE(activated.size(), 1);
    const auto diagnostic = activated.first().first().value<Diagnostic>();
    QCOMPARE(diagnostic.file, QStringLiteral("/home/u/games/deep.c"));
    QCOMPARE(diagnostic.line, 45000);
    QCOMPARE(view->selectedText(), text);
}

void TestOutputPane::linesAreSelectedAndCopied()
{
    feed("alpha\nbeta\ngamma\ndelta\ngame.c(9): Error: x\n");
    OutputView *view = m_pane->view();
    QWidget *viewport = view->viewport();
    view->setFocus();

    // Shift and the arrow keys select whole lines, from the current one on.
    view->setCurrentIndex(rowOf(QStringLiteral("beta")));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view->selectedText(), QStringLiteral("beta\ngamma\ndelta"));
    // Shift and Up shrinks the selection from its far end; it does not start a new one.
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(view->selectedText(), QStringLiteral("beta\ngamma"));

    // The copy key copies them, one line each.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // The copy holds the selected lines in order, one per line of text.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("beta\ngamma"));

    // A drag with the mouse selects the lines it crosses, and activates nothing.
    QSignalSpy activated(m_pane, &OutputPane::diagnosticActivated);
    // The drag starts on the first header row, so header rows can be selected and copied like
    // output.
    const QPoint from = view->visualRect(rowOf(QStringLiteral("Running: cc 'game.c'"))).center();
    const QPoint to = view->visualRect(rowOf(QStringLiteral("beta"))).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCOMPARE(view->selectedText(), QStringLiteral("Running: cc 'game.c'\nIn folder: /home/u/games\nalpha\nbeta"));
    // Shift and a click reach further.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier,
                      view->visualRect(rowOf(QStringLiteral("gamma"))).center());
    QCOMPARE(view->selectedText(),
             QStringLiteral("Running: cc 'game.c'\nIn folder: /home/u/games\nalpha\nbeta\ngamma"));
    // Also onto a link, which is not followed then: Shift or Ctrl and a click select.
    const QPoint link = view->visualRect(rowOf(QStringLiteral("game.c(9): Error: x"))).center();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, link);
    QVERIFY(view->selectedText().endsWith(QStringLiteral("gamma\ndelta\ngame.c(9): Error: x")));
    // Ctrl and a click on the link take its line out of the selection again, and still report
    // nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, link);
    QVERIFY(!view->selectedText().contains(QStringLiteral("Error")));
    QCOMPARE(activated.size(), 0);
}

void TestOutputPane::pointerShowsLinks()
{
    feed("plain\ngame.c(3): Error: x\n");
    QWidget *viewport = m_pane->view()->viewport();
    QTest::mouseMove(viewport, m_pane->view()->visualRect(rowOf(QStringLiteral("game.c(3): Error: x"))).center());
    // QTRY, since the pointer shape may only change once the move has been handled.
    QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(viewport, m_pane->view()->visualRect(rowOf(QStringLiteral("plain"))).center());
    QTRY_VERIFY(viewport->cursor().shape() != Qt::PointingHandCursor);
}

void TestOutputPane::screenReaderReadsEachLine()
{
    feed("first line\ngame.c(3): Error: x\n");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_pane->view());
    QVERIFY(accessible);
    // The view is announced under a fixed name.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Tool output"));
    QAccessibleTableInterface *table = accessible->tableInterface();
    QVERIFY(table);
    // The accessible table has exactly one row per model row.
    QCOMPARE(table->rowCount(), rowCount());
    const QStringList shown = lines();
    for (int row = 0; row < rowCount(); ++row) {
        // Each row is a single cell whose name is the line's text.
        QAccessibleInterface *line = table->cellAt(row, 0);
        QVERIFY(line);
        QCOMPARE(line->text(QAccessible::Name), shown[row]);
    }
}

// Creates the application object and runs every private slot as a test, with init before and
// cleanup after each.
QTEST_MAIN(TestOutputPane)
#include "test_outputpane.moc"
