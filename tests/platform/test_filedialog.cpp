// The real file dialog (not the seam): it offers the name and the filter entry it was last
// closed with, whatever form the dialog reports the chosen entry in.
#include "support/files.h"
#include "support/modalanswer.h"
#include "platform/filedialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void filterIndexOfEitherForm_data();
    void filterIndexOfEitherForm();
    void realDialogRemembersTheChosenFilter();
};

namespace {
const QString sourceFilter = QStringLiteral(
    "C files (*.c)|*.c|Assembler files (*.s, *.asm)|*.s;*.asm|All files (*.*)|*.*");
}

void TestFileDialog::filterIndexOfEitherForm_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<int>("index");
    QTest::newRow("with patterns") << "Assembler files (*.s, *.asm) (*.s *.asm)" << 2;
    QTest::newRow("label alone") << "Assembler files (*.s, *.asm)" << 2;
    QTest::newRow("all files, star for *.*") << "All files (*.*) (*)" << 3;
    QTest::newRow("unknown") << "Pictures (*.png)" << 1;
    QTest::newRow("empty") << "" << 1;
}

void TestFileDialog::filterIndexOfEitherForm()
{
    QFETCH(QString, reported);
    QFETCH(int, index);
    FileDialog dialog(FileDialog::Mode::Open);
    dialog.Filter = sourceFilter;
    QCOMPARE(dialog.filterIndexOf(reported), index);
}

void TestFileDialog::realDialogRemembersTheChosenFilter()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString chosen = folder.filePath(QStringLiteral("b.s"));
    QVERIFY(writeFile(chosen, QByteArray()));

    FileDialog dialog(FileDialog::Mode::Open);
    dialog.Filter = sourceFilter;
    const QStringList filters = dialog.nameFilters();
    bool executed = false;
    QVERIFY(answerModal([&] { executed = dialog.Execute(nullptr); }, [&](QWidget *modal) {
        auto *shown = qobject_cast<QFileDialog *>(modal);
        QVERIFY(shown);
        shown->selectNameFilter(filters[1]);
        // Typed into the name box, as a user does; the folder's contents load later.
        auto *name = shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(chosen);
        QMetaObject::invokeMethod(shown, "accept");
    }));
    QVERIFY(executed);
    QCOMPARE(dialog.FileName, chosen);
    QCOMPARE(dialog.FilterIndex, 2);

    // Shown again, it offers that entry; cancelled, it forgets nothing.
    QString offered;
    QVERIFY(answerModal([&] { executed = dialog.Execute(nullptr); }, [&](QWidget *modal) {
        offered = qobject_cast<QFileDialog *>(modal)->selectedNameFilter();
        modal->close();
    }));
    QVERIFY(!executed);
    QCOMPARE(dialog.filterIndexOf(offered), 2);
    QCOMPARE(dialog.FilterIndex, 2);
    QCOMPARE(dialog.FileName, chosen);
}

QTEST_MAIN(TestFileDialog)
#include "test_filedialog.moc"
