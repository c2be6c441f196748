// The options dialog: its life cycle, its layout, and its Browse buttons.
#include "support/files.h"
#include "support/modalanswer.h"
#include "support/optionfields.h"
#include "support/pictures.h"
#include "support/testhooks.h"
#include "prefs/formoption.h"

#include <QLabel>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Replaces a field's text the way a user does: select all, delete, type.
void retype(QLineEdit *edit, const QString &text)
{
    // Focus comes first so the key events act on a field that holds focus, as a user's typing
    // does; select-all then Delete empties the field whatever it held before the new text is
    // typed.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}
} // namespace

// Each test function gets fresh hooks, a fresh main window and a fresh TFormOption from init, and
// cleanup takes them down again, so nothing typed or picked in one test reaches the next.
class TestFormOption : public QObject
{
    Q_OBJECT

    // The dialog's parent window goes before the seams do.
    std::unique_ptr<TestHooks> m_hooks;
    // Parent of the dialog. Resetting it in cleanup must also destroy FormOption, which cleanup
    // checks by requiring FormOption to be null afterwards.
    std::unique_ptr<QMainWindow> m_window;
    // The tool commands the dialog is made from and stores into; commands() turns them into a list
    // compared position by position with lists ordered like fieldNames.
    ToolCommands m_commands;

    QStringList commands() const { return commandsOf(m_commands); }
    // What the Preferences item does once the dialog is made.
    static void openPreferences() { FormOption->exec(); }

private slots:
    // Pictures are loaded once for the whole run, before any dialog is built, so the buttons'
    // icons can be checked for drawn pixels.
    void initTestCase() { loadPictures(); }

    // Order matters: hooks exist before the dialog, the commands are set before TFormOption is
    // made from them, and the window is shown and exposed before any test sends keys.
    void init()
    {
        m_hooks = std::make_unique<TestHooks>();
        m_window = std::make_unique<QMainWindow>();
        setCommands(m_commands, startCommands);
        FormOption = new TFormOption(m_commands, m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The reverse of init: window before hooks. The null check shows that the dialog went with
        // its parent, so the next init builds a new one.
        m_window.reset();
        QVERIFY(!FormOption);
        m_hooks.reset();
    }

    // Each row is an object name, its expected rectangle and its caption; rows for edit fields
    // pass nullptr as text because only buttons and labels compare it.
    void layoutFollowsTheDesign_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QString>("text");
        const auto row = [](const char *name, QRect box, const char *text) {
            QTest::newRow(name) << QString(name) << box << QString(text);
        };
        row("EditCc", {80, 16, 225, 21}, nullptr);
        row("EditAs", {80, 48, 225, 21}, nullptr);
        // fieldNames[2] to fieldNames[6] are the five emulator fields, 32 pixels apart from y 80:
        // EditEmu0 at 80, EditEmu4 at 80 + 32 * 4 = 208.
        for (int i = 0; i < 5; ++i)
            row(qPrintable(fieldNames[2 + i]), {80, 80 + 32 * i, 225, 21}, nullptr);
        // BitBtn7 sits beside EditAs at y 48, out of number order, while BitBtn2 to BitBtn6 line
        // up with the five emulator rows.
        const int browseTops[] = {16, 80, 112, 144, 176, 208, 48}; // BitBtn1..BitBtn7
        for (int i = 0; i < 7; ++i)
            row(qPrintable(QStringLiteral("BitBtn%1").arg(i + 1)), {308, browseTops[i], 73, 25}, "Browse");
        row("BitBtnOk", {96, 240, 89, 25}, "OK");
        row("BitBtnCancel", {192, 240, 89, 25}, "Abandon");
        // Labels: only where they start and how high; their width follows their text.
        row("Label1", {8, 16, 0, 13}, "C compiler : ");
        row("Label7", {8, 48, 0, 13}, "Asm compiler : ");
        // Label%1 with i + 2 pairs Label2 with "Emu #0 :" at y 80, up to Label6 with "Emu #4 :" at
        // y 208.
        for (int i = 0; i < 5; ++i)
            row(qPrintable(QStringLiteral("Label%1").arg(i + 2)), {8, 80 + 32 * i, 0, 13},
                qPrintable(QStringLiteral("Emu #%1 :").arg(i)));
    }

    // Labels are checked only by position, height, text and buddy: a label must end left of its
    // buddy field and share its top, so a longer text cannot overlap the field. Every other widget
    // must match the whole rectangle, and buttons also their caption and a visible icon.
    void layoutFollowsTheDesign()
    {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        QFETCH(QString, text);
        auto *widget = FormOption->findChild<QWidget *>(name);
        QVERIFY(widget);
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QCOMPARE(label->pos(), box.topLeft());
            QCOMPARE(label->height(), box.height());
            QCOMPARE(label->text(), text);
            QVERIFY(label->buddy());
            QVERIFY2(label->geometry().right() < label->buddy()->x(), "a label runs under its field");
            QCOMPARE(label->buddy()->y(), label->y());
        } else {
            QCOMPARE(widget->geometry(), box);
            if (auto *button = qobject_cast<QPushButton *>(widget)) {
                QCOMPARE(button->text(), text);
                QVERIFY(drawsSomething(button->icon(), button->iconSize()));
            }
        }
    }

    // answerModal is given the call that blocks in exec and a handler for the modal widget it
    // shows; the handler ends by clicking Abandon so exec can return, and the result must be true.
    void windowAndKeysFollowTheDesign()
    {
        const bool closed = answerModal([&] { openPreferences(); }, [](QWidget *modal) {
            QCOMPARE(modal, FormOption);
            QCOMPARE(modal->windowTitle(), QStringLiteral("Options"));
            // A fixed 389x270 size; minimum equal to maximum means the user cannot resize the
            // dialog.
            QCOMPARE(modal->size(), QSize(389, 270));
            QCOMPARE(modal->minimumSize(), modal->maximumSize());
            QCOMPARE(modal->pos(), QPoint(191, 249));
            QVERIFY(modal->findChild<QPushButton *>("BitBtnOk")->isDefault());
            // Tab walks the fields and their Browse buttons row by row, then OK and Abandon.
            const QStringList order = {"EditCc", "BitBtn1", "EditAs", "BitBtn7", "EditEmu0", "BitBtn2",
                                       "EditEmu1", "BitBtn3", "EditEmu2", "BitBtn4", "EditEmu3", "BitBtn5",
                                       "EditEmu4", "BitBtn6", "BitBtnOk", "BitBtnCancel", "EditCc"};
            // The walk starts from whatever has focus when the dialog opens, so EditCc must get
            // the first focus; order ends on EditCc again, so the 16 Tab presses also prove that
            // Tab wraps round after Abandon.
            QStringList visited{QApplication::focusWidget()->objectName()};
            for (int i = 1; i < order.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget()->objectName();
            }
            QCOMPARE(visited, order);
            click(modal, "BitBtnCancel");
        });
        QVERIFY(closed);
    }

    // The fields are read right after init, before the dialog is ever shown.
    void fieldsStartWithTheCommands()
    {
        QCOMPARE(fieldTexts(), startCommands);
        // Made once: changing the commands afterwards does not reach the fields.
        setCommands(m_commands, QStringList(7, QStringLiteral("other")));
        QVERIFY(answerModal([&] { openPreferences(); }, [](QWidget *modal) {
            QCOMPARE(fieldTexts(), startCommands);
            click(modal, "BitBtnCancel");
        }));
    }

    // edited empties the C compiler field, keeps leading and trailing blanks and holds a quoted
    // path, so the stored text must be exactly what was typed, blanks included; its last entry is
    // empty as well.
    void okStoresEveryField_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("byEnter");
        const QStringList edited = {"", "ca65 --cpu huc6280", "  lead and trail  ", " emu1 with blanks ",
                                    "'/opt/pce emu/run'", "x", ""};
        QTest::newRow("unchanged, OK clicked") << startCommands << false;
        QTest::newRow("edited, OK clicked") << edited << false;
        QTest::newRow("edited, Enter in a field") << edited << true;
    }

    void okStoresEveryField()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, byEnter);
        QVERIFY(answerModal([&] { openPreferences(); }, [&](QWidget *modal) {
            for (int i = 0; i < fieldNames.size(); ++i) {
                // Only fields that differ are retyped, so the unchanged row sends no keys at all.
                if (field(fieldNames[i])->text() != typed[i])
                    retype(field(fieldNames[i]), typed[i]);
            }
            QCOMPARE(commands(), startCommands); // nothing is stored before OK
            // Return in a field must act as OK, since OK is the default button.
            if (byEnter)
                QTest::keyClick(field("EditEmu1"), Qt::Key_Return);
            else
                click(modal, "BitBtnOk");
        }));
        QCOMPARE(commands(), typed);
    }

    // way is a number: 0 clicks Abandon, 1 presses Escape in a field, 2 closes the window.
    void leavingWithoutOkStoresNothing_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Abandon") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }

    void leavingWithoutOkStoresNothing()
    {
        QFETCH(int, way);
        QVERIFY(answerModal([&] { openPreferences(); }, [&](QWidget *modal) {
            retype(field("EditEmu0"), QStringLiteral("typed then abandoned"));
            if (way == 0)
                click(modal, "BitBtnCancel");
            else if (way == 1)
                QTest::keyClick(field("EditEmu0"), Qt::Key_Escape);
            else
                modal->close();
        }));
        QCOMPARE(commands(), startCommands);
        // The fields keep what was typed; a later OK stores it.
        QVERIFY(answerModal([&] { openPreferences(); }, [](QWidget *modal) {
            QCOMPARE(field("EditEmu0")->text(), QStringLiteral("typed then abandoned"));
            click(modal, "BitBtnOk");
        }));
        // Only index 2, EditEmu0, changes; every other command stays as it started.
        QStringList expected = startCommands;
        expected[2] = QStringLiteral("typed then abandoned");
        QCOMPARE(commands(), expected);
    }

    // expected is the pick as shell-quoted text: plain paths go in bare, paths holding blanks, a
    // dollar sign or parentheses are wrapped in single quotes, and an inner quote becomes '\'' so
    // /home/me/it's/mednafen becomes '/home/me/it'\''s/mednafen'. A cancelled dialog leaves the
    // field's start command, here emu4.
    void browsePutsThePickIntoItsField_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C compiler") << "BitBtn1" << "EditCc" << true << "/usr/bin/cl65" << "/usr/bin/cl65";
        QTest::newRow("Asm compiler, blanks") << "BitBtn7" << "EditAs" << true << "/opt/pce tools/pceas"
                                              << "'/opt/pce tools/pceas'";
        QTest::newRow("Emu #0, quote") << "BitBtn2" << "EditEmu0" << true << "/home/me/it's/mednafen"
                                       << "'/home/me/it'\\''s/mednafen'";
        QTest::newRow("Emu #1, dollar") << "BitBtn3" << "EditEmu1" << true << "/opt/$HOME/emu" << "'/opt/$HOME/emu'";
        QTest::newRow("Emu #2") << "BitBtn4" << "EditEmu2" << true << "/usr/games/mednafen" << "/usr/games/mednafen";
        QTest::newRow("Emu #3") << "BitBtn5" << "EditEmu3" << true << "/opt/ootake/ootake" << "/opt/ootake/ootake";
        QTest::newRow("Emu #4") << "BitBtn6" << "EditEmu4" << true << "/opt/emu (old)/run" << "'/opt/emu (old)/run'";
        QTest::newRow("Emu #4, cancelled") << "BitBtn6" << "EditEmu4" << false << "/never/picked" << "emu4";
    }

    void browsePutsThePickIntoItsField()
    {
        QFETCH(QString, button);
        QFETCH(QString, fieldName);
        QFETCH(bool, accepted);
        QFETCH(QString, picked);
        QFETCH(QString, expected);
        // Prepared before the options dialog opens, so the Browse click below meets this answer;
        // exactly one dialog record, in Open mode, is then expected.
        m_hooks->answerDialogs(accepted, picked);
        QVERIFY(answerModal([&] { openPreferences(); }, [&](QWidget *modal) {
            click(modal, qPrintable(button));
            QCOMPARE(m_hooks->dialogs.size(), 1);
            QCOMPARE(m_hooks->dialogs[0].mode(), FileDialog::Mode::Open);
            // The options dialog stays open after Browse; the pick lands only in the field, and
            // the Abandon below must leave the stored commands as they started.
            QVERIFY(modal->isVisible());
            QStringList expectedFields = startCommands;
            expectedFields[fieldNames.indexOf(fieldName)] = expected;
            QCOMPARE(fieldTexts(), expectedFields);
            // The pick is one edit of the field: Undo brings the old command back.
            field(fieldName)->undo();
            QCOMPARE(fieldTexts(), startCommands);
            click(modal, "BitBtnCancel");
        }));
        QCOMPARE(commands(), startCommands);
    }

    // offered is the FileName the Browse dialog starts with: the program part of the command, with
    // backslash escapes and quotes undone and flags dropped. An unquoted path with blanks still
    // counts because that file exists, a bare name is looked up along PATH, and when no file
    // matches, the last pick set on OpenDialog1 is offered.
    void browseStartsAtTheFieldsProgram_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("offered");
        // %1 is a folder holding the file "my tool".
        QTest::newRow("path") << "%1/my\\ tool" << "%1/my tool";
        QTest::newRow("quoted path with flags") << "'%1/my tool' -t pce" << "%1/my tool";
        QTest::newRow("path with blanks, unquoted") << "%1/my tool" << "%1/my tool";
        QTest::newRow("name found along PATH") << "sh -c true" << QStandardPaths::findExecutable("sh");
        QTest::newRow("missing file: last pick") << "/nowhere/cc" << "/last/pick";
        QTest::newRow("empty: last pick") << "" << "/last/pick";
    }

    void browseStartsAtTheFieldsProgram()
    {
        QFETCH(QString, command);
        QFETCH(QString, offered);
        // The folder holds an empty file named "my tool" so that path rows name an existing file;
        // %1 is filled in only in rows that use it.
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("my tool"), QByteArray()));
        if (command.contains("%1"))
            command = command.arg(folder.path());
        if (offered.contains("%1"))
            offered = offered.arg(folder.path());
        // Seeds the last pick, which rows without an existing program must fall back to.
        FormOption->OpenDialog1.FileName = QStringLiteral("/last/pick");
        QVERIFY(answerModal([&] { openPreferences(); }, [&](QWidget *modal) {
            retype(field("EditCc"), command);
            click(modal, "BitBtn1");
            // No answer was prepared for the file dialog, so the field must keep the typed
            // command.
            QCOMPARE(field("EditCc")->text(), command);
            click(modal, "BitBtnCancel");
        }));
        // The record is read after the options dialog has closed.
        QCOMPARE(m_hooks->dialogs.size(), 1);
        QCOMPARE(m_hooks->dialogs[0].FileName, offered);
    }
};

// The tests build and show widgets, so they need the full application main rather than the
// GUI-less one.
QTEST_MAIN(TestFormOption)
#include "test_formoption.moc"
