// The Watch dock on a real program's symbol file and C declarations, against the fake emulator:
// values by name at a pause, structs and arrays opened as trees, a pointer followed, errors in
// the row, a typed value written to the game's RAM and shown changed, rows added and removed,
// and reads while the game runs kept to a few a second.
#include "support/watchprogram.h"
#include "debug/programdata.h"
#include "debug/watchdock.h"
#include "emulator/debugsession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

class TestWatchDock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valuesByNameAtAPause();
    void aTypedValueIsWrittenAndShownChanged();
    void rowsAddedAndRemoved();
    void locals_data();
    void locals();
    void readsWhileRunningAreFew();

private:
    void startAndPause(bool pause = true);
    QTreeWidgetItem *row(const QString &expression) const;
    QTreeWidget *tree() const { return m_dock->tree(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DebugSession> m_session;
    std::unique_ptr<ProgramData> m_data;
    std::unique_ptr<WatchDock> m_dock;
};

void TestWatchDock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeWatchProgram(m_dir->path()));
    // score = 42; ships[0] = {1, 2, 3, "AB"}; ships[2].x = 20; current = &ships[2]; frame = 7;
    // hucc's stack pointer __sp ($89) is $10, so main's local i is at __stack ($04) + $10: 3.
    qputenv("FAKE_GEARGRAFX_RAM", "2FD:2A 00;309:01 02 03 00 41 42 00;317:14;325:17 23;94:07;89:10;14:03");
    m_session = std::make_unique<DebugSession>();
    m_data = std::make_unique<ProgramData>(m_session.get());
    m_dock = std::make_unique<WatchDock>(*m_data);
    m_dock->show();
}

void TestWatchDock::cleanup()
{
    m_dock.reset();
    m_data.reset();
    m_session.reset();
    for (const char *name : {"FAKE_GEARGRAFX_RAM", "FAKE_GEARGRAFX_POLLS"})
        qunsetenv(name);
    m_dir.reset();
}

void TestWatchDock::startAndPause(bool pause)
{
    if (!pause)
        qputenv("FAKE_GEARGRAFX_POLLS", "1000000"); // keeps running
    const QString source = m_dir->filePath("watch.c");
    m_session->setBreakpointSource([source] { return DebugSession::Breakpoints{{source, {36}}}; });
    QSignalSpy paused(m_session.get(), &DebugSession::paused);
    QVERIFY(m_session->start(fakeEmulatorCommand(),
                             m_dir->filePath("watch.pce"), SymbolFiles::read(m_dir->filePath("watch.sym"))));
    if (pause)
        QTRY_COMPARE(paused.size(), 1);
    else
        QTRY_COMPARE(m_session->state(), DebugSession::State::Running);
}

QTreeWidgetItem *TestWatchDock::row(const QString &expression) const
{
    const QList<QTreeWidgetItem *> found = tree()->findItems(expression, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void TestWatchDock::valuesByNameAtAPause()
{
    m_dock->setExpressions({"score", "frame", "ships", "current->x", "$22FD:2", "lives", "ships[9]"});
    QCOMPARE(row("score")->text(1), QStringLiteral("not debugging"));
    startAndPause();
    const QList<QStringList> expected{{"score", "42", "int"},
                                      {"frame", "7", "unsigned char"},
                                      {"current->x", "20", "unsigned char"},
                                      {"$22FD:2", "2A 00", "2 bytes"},
                                      {"lives", "lives is not in watch.sym", ""},
                                      {"ships[9]", "ships[9] is past the end: ships has 4 elements", ""}};
    for (const QStringList &shown : expected) {
        QTreeWidgetItem *item = row(shown[0]);
        QVERIFY2(item, qPrintable(shown[0]));
        QCOMPARE(item->text(1), shown[1]);
        QCOMPARE(item->text(2), shown[2]);
    }
    // An array of structs opens element by element, and an element member by member.
    QTreeWidgetItem *ships = row("ships");
    QCOMPARE(ships->text(2), QStringLiteral("struct ship[4]"));
    QVERIFY(ships->text(1).startsWith(QStringLiteral("[{x = 1, y = 2, speed = 3, name = \"AB\"}")));
    ships->setExpanded(true);
    QCOMPARE(ships->childCount(), 4);
    QTreeWidgetItem *third = ships->child(2);
    QCOMPARE(third->text(0), QStringLiteral("[2]"));
    third->setExpanded(true);
    QCOMPARE(third->childCount(), 4);
    QCOMPARE(third->child(0)->text(0), QStringLiteral(".x"));
    QCOMPARE(third->child(0)->text(1), QStringLiteral("20"));
    QCOMPARE(third->child(3)->text(2), QStringLiteral("char[3]"));

    m_session->stop();
    QTRY_COMPARE(row("score")->text(1), QStringLiteral("not debugging"));
}

void TestWatchDock::aTypedValueIsWrittenAndShownChanged()
{
    m_dock->setExpressions({"score", "ships"});
    startAndPause();
    QTreeWidgetItem *score = row("score");
    QSignalSpy messages(m_dock.get(), &WatchDock::message);
    // What the row's editor commits.
    score->setText(1, QStringLiteral("-300"));
    QTRY_COMPARE(score->text(1), QStringLiteral("-300"));
    QCOMPARE(m_session->workRam().mid(0x2FD, 2), QByteArray("\xd4\xfe"));
    QVERIFY(score->data(1, Qt::BackgroundRole).isValid());
    QCOMPARE(score->toolTip(1), QStringLiteral("Was 42"));
    QVERIFY(!row("ships")->data(1, Qt::BackgroundRole).isValid());
    QCOMPARE(messages.size(), 0);

    // Through the row's own editor, opened by a double click on the value.
    const QRect cell = tree()->visualItemRect(score);
    const int valueX = tree()->header()->sectionPosition(1) + 5;
    const QPoint point(valueX, cell.center().y());
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, point); // the press a double click follows
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, point);
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = tree()->viewport()->findChild<QLineEdit *>()) && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("-300"));
    editor->setText(QStringLiteral("$10"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(score->text(1), QStringLiteral("16"));

    // A value that does not fit is refused, the old one stays.
    score->setText(1, QStringLiteral("70000"));
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.at(0).at(0).toString().startsWith(QStringLiteral("score was not changed: int holds -32768 to 32767")));
    QCOMPARE(score->text(1), QStringLiteral("16"));
}

void TestWatchDock::rowsAddedAndRemoved()
{
    QSignalSpy changed(m_dock.get(), &WatchDock::expressionsChanged);
    m_dock->addWatch(QStringLiteral(" score "));
    m_dock->addWatch(QStringLiteral("score")); // the row there is
    QCOMPARE(m_dock->expressions(), QStringList{"score"});
    // The empty row at the end takes a new expression.
    tree()->topLevelItem(1)->setText(0, QStringLiteral("frame"));
    QCOMPARE(m_dock->expressions(), (QStringList{"score", "frame"}));
    QCOMPARE(tree()->topLevelItem(2)->text(0), QString());
    // An expression edited away removes its row; Delete removes the current one.
    tree()->topLevelItem(0)->setText(0, QString());
    QCOMPARE(m_dock->expressions(), QStringList{"frame"});
    tree()->setCurrentItem(tree()->topLevelItem(0));
    QTest::keyClick(tree(), Qt::Key_Delete);
    QCOMPARE(m_dock->expressions(), QStringList());
    QCOMPARE(changed.size(), 4);
}

void TestWatchDock::locals_data()
{
    QTest::addColumn<bool>("assemblerOutput");
    QTest::newRow("hucc's output kept") << true;
    QTest::newRow("hucc's output gone") << false;
}

// The locals of the function at the PC come first, from hucc's stack as its output names them.
void TestWatchDock::locals()
{
    QFETCH(bool, assemblerOutput);
    if (!assemblerOutput)
        QVERIFY(QFile::remove(m_dir->filePath("watch.s")));
    m_dock->setExpressions({"score"});
    startAndPause();
    QTreeWidgetItem *group = tree()->topLevelItem(0);
    if (!assemblerOutput) {
        QCOMPARE(group->text(0), QStringLiteral("Locals"));
        QVERIFY(group->text(1).startsWith(QStringLiteral("Keep hucc's assembler output (game.s)")));
        QCOMPARE(group->childCount(), 0);
    } else {
        QCOMPARE(group->text(0), QStringLiteral("Locals of main"));
        QCOMPARE(group->childCount(), 1);
        QCOMPARE(group->child(0)->text(0), QStringLiteral("i"));
        QCOMPARE(group->child(0)->text(1), QStringLiteral("3"));
        QCOMPARE(group->child(0)->text(2), QStringLiteral("unsigned char"));
    }
    QCOMPARE(m_dock->expressions(), QStringList{"score"});
    // Running, the locals go: they are the stack's at a stop.
    m_session->setBreakpointSource({});
    m_session->updateBreakpoints();
    m_session->resume();
    QTRY_COMPARE(tree()->topLevelItem(0)->text(0), QStringLiteral("score"));
}

void TestWatchDock::readsWhileRunningAreFew()
{
    m_dock->setExpressions({"score"});
    startAndPause(false);
    QSignalSpy reads(m_session.get(), &DebugSession::workRamRead);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(reads.size() >= 3, 5000);
    // Three reads take at least two of the intervals between them.
    QVERIFY2(clock.elapsed() >= 2 * WatchDock::runningRefreshMs - 50, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(row("score")->text(1), QStringLiteral("42"));
}

QTEST_MAIN(TestWatchDock)
#include "test_watchdock.moc"
