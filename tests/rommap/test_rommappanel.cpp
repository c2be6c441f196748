// The ROM map panel in the main window: it appears after the first compile that printed a
// segment table, keeps a dimmed map after one that printed none, and a click on a bank leads to
// the source line that placed the bytes there.
#include "support/faketool.h"
#include "support/files.h"
#include "support/mainwindow.h"

#include "editing/formedit.h"
#include "rommap/rommappanel.h"
#include "rommap/rommapview.h"
#include "toolrun/toolsession.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <memory>

namespace {
QByteArray toolchainFixture(const QString &name) { return readFile(fixture("pce-toolchain/" + name)); }

// Scans the view's rows for the one of kind Bank with this number and returns its index, or -1
// when the map has no such bank.
int rowOfBank(const RomMapView *view, int bank)
{
    const auto &rows = view->rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].area.kind == RomArea::Kind::Bank && rows[i].area.number == bank)
            return int(i);
    }
    return -1;
}
} // namespace

// Each test gets a new temporary folder, a fake tool that logs into it and a main window, all made
// in init and dropped in cleanup.
class TestRomMapPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickLeadsToTheSourceLine_data();
    void clickLeadsToTheSourceLine();
    void followsTheRuns();
    void aRunWithoutAMapSaysWhy_data();
    void aRunWithoutAMapSaysWhy();

private:
    TForm1 *form() const { return m_main->window(); }
    RomMapPanel *panel() const { return form()->findChild<RomMapPanel *>(); }
    TFormEdit *openFile(const QString &name, const QByteArray &text);
    void compile(const QByteArray &output);

    // The folder is made first because the fake tool's log and every opened file live in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeTool> m_tool;
    std::unique_ptr<MainWindowFixture> m_main;
};

// The window's C compiler command is replaced by the fake tool, so CompileC1 runs it with whatever
// output the test set.
void TestRomMapPanel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tool = std::make_unique<FakeTool>(m_dir->filePath(QStringLiteral("tool.log")));
    m_main = std::make_unique<MainWindowFixture>();
    form()->resize(900, 700);
    QVERIFY(m_main->show());
    form()->commands().CcPath = FakeTool::command();
}

void TestRomMapPanel::cleanup()
{
    // Dropped in reverse order: the window goes before the tool and the folder holding its files.
    m_main.reset();
    m_tool.reset();
    m_dir.reset();
}

TFormEdit *TestRomMapPanel::openFile(const QString &name, const QByteArray &text)
{
    const QString path = m_dir->filePath(name);
    // Returns nullptr when the file could not be written, so callers QVERIFY the editor before
    // using it.
    return writeFile(path, text) ? form()->openFile(path) : nullptr;
}

void TestRomMapPanel::compile(const QByteArray &output)
{
    // The output must be set before the trigger, because the run started by CompileC1 prints it.
    m_tool->setOutput(output);
    m_main->trigger("CompileC1");
}

void TestRomMapPanel::clickLeadsToTheSourceLine_data()
{
    QTest::addColumn<QString>("symbolFile"); // "fresh", "stale" or "none"
    QTest::addColumn<int>("line");           // the caret's line afterwards, 1-based; 0: not moved

    QTest::newRow("symbol file of this build") << "fresh" << 5;
    QTest::newRow("symbol file of an earlier build") << "stale" << 0;
    QTest::newRow("no symbol file") << "none" << 0;
}

void TestRomMapPanel::clickLeadsToTheSourceLine()
{
    QFETCH(QString, symbolFile);
    QFETCH(int, line);

    TFormEdit *source = openFile("tutorial1.c", toolchainFixture("tutorial1.c"));
    QVERIFY(source);
    if (symbolFile != "none") {
        const QString path = m_dir->filePath("tutorial1.sym");
        QVERIFY(writeFile(path, toolchainFixture("tutorial1.sym")));
        if (symbolFile == "stale") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // An hour before now, so the symbol file is older than the compile that follows it.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
    }
    compile(toolchainFixture("hucc-v-segment-usage.txt"));
    QTRY_VERIFY(panel() && panel()->isVisible());
    // The note naming -gA and -gC is expected exactly in the rows where the click must not move
    // the caret, the stale and the missing symbol file.
    QCOMPARE(panel()->note().contains("add -gA to pceas, or -gC to hucc"), line == 0);

    // Another window is the active one when the map is clicked.
    TFormEdit *other = openFile("other.c", "int x;\n");
    QVERIFY(other);
    // The window opened last is the active one, so a jump must bring tutorial1.c back to the
    // front.
    QCOMPARE(form()->mdiArea()->currentSubWindow(), other->subWindow());
    source->RichEdit1->setCursorPosition(0, 0);

    // $CB48-$CB5C of bank 1 are the bytes of tutorial1.c's line 5; a wide bar gives a few bytes
    // to a pixel.
    panel()->setFloating(true);
    panel()->resize(2400, 500);
    RomMapView *view = panel()->view();
    QTRY_VERIFY(view->width() > 2000);
    const int row = rowOfBank(view, 1);
    QVERIFY(row >= 0);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->pointOf(row, 0xCB52 - 0xC000));

    int caretLine = -1, index = -1;
    if (line > 0) {
        // Polled, since the jump may come after the click returns; the caret line is 0-based,
        // hence the +1.
        QTRY_COMPARE(form()->mdiArea()->currentSubWindow(), source->subWindow());
        source->RichEdit1->getCursorPosition(&caretLine, &index);
        QCOMPARE(caretLine + 1, line);
    } else {
        // Without a usable symbol file, other.c stays active and tutorial1.c's caret does not
        // move.
        QCOMPARE(form()->mdiArea()->currentSubWindow(), other->subWindow());
        source->RichEdit1->getCursorPosition(&caretLine, &index);
        QCOMPARE(caretLine, 0);
    }
}

void TestRomMapPanel::followsTheRuns()
{
    QVERIFY(openFile("shmup.c", "int main;\n"));
    // No table: nothing to show, and the panel stays closed.
    compile("no table here");
    QTRY_VERIFY(m_main->status().startsWith("Compiled"));
    // panel() is null until a map was first made, hence the two-way check.
    QVERIFY(!panel() || !panel()->isVisible());

    // This output holds two images, so the selector is shown with one entry each.
    compile(toolchainFixture("make-w-cd-and-sgx.txt"));
    QTRY_VERIFY(panel() && panel()->isVisible());
    QComboBox *selector = panel()->selector();
    QVERIFY(selector->isVisible());
    QCOMPARE(selector->count(), 2);
    QCOMPARE(selector->itemText(0), "shmup.iso");
    QCOMPARE(selector->itemText(1), "shmup.sgx");
    selector->setCurrentIndex(1);
    const auto &rows = panel()->view()->rows();
    // Bank 8 of the .sgx image, picked by the selector line above.
    QCOMPARE(rows.at(size_t(rowOfBank(panel()->view(), 8))).accessibleText(), "Bank $8: 6653 of 8192 bytes used");
    // The first map has nothing to compare against, so no row carries a difference.
    QVERIFY(!rows.at(0).difference);

    // The user closes it: a later build does not force it open again, but the map follows.
    m_main->trigger("Rommap1");
    QVERIFY(!panel()->isVisible());
    QByteArray grown = toolchainFixture("make-w-cd-and-sgx.txt");
    // Used grows by 47 and free shrinks by 47; both pairs still sum to 8192, so only bank 8's use
    // changes.
    grown.replace("6653 / 1539", "6700 / 1492");
    compile(grown);
    QTRY_VERIFY(m_main->status().startsWith("Compiled"));
    QVERIFY(!panel()->isVisible());
    // The image chosen before the run is still selected after it, although the panel was closed.
    QCOMPARE(panel()->selector()->currentText(), "shmup.sgx");
    const int bank8 = rowOfBank(panel()->view(), 8);
    // 6700 - 6653 = 47, shown against the previous map.
    QCOMPARE(panel()->view()->rows().at(size_t(bank8)).differenceText(), "+47");

    // A run without a table leaves the map, dimmed, and says which options print one.
    m_main->trigger("Rommap1");
    QVERIFY(panel()->isVisible());
    compile("no table this time");
    QTRY_VERIFY(panel()->view()->dimmed());
    QVERIFY(panel()->note().contains("-v to huc or hucc, or -s or -S to pceas"));
    // The 11 rows of the earlier map are kept, not cleared.
    QCOMPARE(panel()->view()->rows().size(), size_t(11));
    // A run that failed says so: its options were right, its source was not.
    m_tool->setExitCode(1);
    compile("game.c(3): Error: x");
    QTRY_VERIFY(m_main->status().startsWith("Compile failed"));
    QVERIFY(panel()->view()->dimmed());
    QCOMPARE(panel()->note().section(u'\n', 0, 0),
             "The last run failed before it printed a segment table; this map is from an earlier one.");
    QCOMPARE(panel()->view()->rows().size(), size_t(11));
}

void TestRomMapPanel::aRunWithoutAMapSaysWhy_data()
{
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<bool>("cleaned");
    QTest::addColumn<QString>("note"); // its first line

    // The rows show the choice of first line: a failed run is reported as failed whether or not it
    // cleaned, and a successful Clean names the cleaning.
    QTest::newRow("a compile without the option") << true << false
                                                  << "The last run printed no segment table; this map is from an "
                                                     "earlier one. Add -v to huc or hucc, or -s or -S to pceas, to print it.";
    QTest::newRow("a failed compile") << false << false
                                      << "The last run failed before it printed a segment table; this map is from an "
                                         "earlier one.";
    QTest::newRow("Clean project") << true << true << "The project was cleaned; this map is from an earlier build.";
    QTest::newRow("a failed Clean project") << false << true
                                            << "The last run failed before it printed a segment table; this map is "
                                               "from an earlier one.";
}

void TestRomMapPanel::aRunWithoutAMapSaysWhy()
{
    QFETCH(bool, succeeded);
    QFETCH(bool, cleaned);
    QFETCH(QString, note);
    openFile(QStringLiteral("game.c"), "int x;\n");
    compile(toolchainFixture("hucc-v-segment-usage.txt"));
    QTRY_VERIFY(panel() && panel()->isVisible());
    QVERIFY(!panel()->view()->dimmed());
    // The report is built by hand and handed to showCompile directly, without a tool run.
    CompileReport report;
    report.workingFolder = m_dir->path();
    report.succeeded = succeeded;
    report.cleaned = cleaned;
    panel()->showCompile(report);
    QVERIFY(panel()->view()->dimmed());
    // Only the note's first line is compared.
    QCOMPARE(panel()->note().section(u'\n', 0, 0), note);
}

QTEST_MAIN(TestRomMapPanel)
#include "test_rommappanel.moc"
