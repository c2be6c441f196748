// The Option menu with the options dialog made: Load options refills its fields, so that OK keeps
// what was loaded, and a value's bytes come through Load options, the dialog and Save options.
#include "support/files.h"
#include "support/mainwindow.h"
#include "support/modalanswer.h"
#include "support/optionfields.h"
#include "core/settingsfile.h"
#include "prefs/settingsstore.h"

#include <QFile>
#include <QtTest>
#include <memory>

class TestOptionMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_main;

    QStringList commands() const { return commandsOf(m_main->window()->commands()); }
    void openPreferences() { m_main->trigger("Preferences1"); }

private slots:
    void init()
    {
        QFile::remove(SettingsFileName());
        m_main = std::make_unique<MainWindowFixture>();
        TForm1 *window = m_main->window();
        setCommands(window->commands(), startCommands);
        FormOption = new TFormOption(window->commands(), window);
        QVERIFY(m_main->show());
    }

    void cleanup()
    {
        m_main.reset();
        QVERIFY(!FormOption);
        QFile::remove(SettingsFileName());
    }

    void loadOptionsRefillsTheFields()
    {
        ToolCommands onDisk;
        setCommands(onDisk, {"cc-on-disk", "as-on-disk", "e0", "e1", "e2", "e3", "e4"});
        QVERIFY(writeFile(SettingsFileName(), formatSettings(onDisk)));
        m_main->trigger("Loadoptions1");
        QCOMPARE(commands(), commandsOf(onDisk));

        // OK, even without a change, keeps what was loaded instead of writing old texts back.
        QVERIFY(answerModal([&] { openPreferences(); }, [&](QWidget *modal) {
            QCOMPARE(fieldTexts(), commandsOf(onDisk));
            click(modal, "BitBtnOk");
        }));
        QCOMPARE(commands(), commandsOf(onDisk));
    }

    void valuesKeepTheirBytesThroughTheDialog()
    {
        // Latin-1 and UTF-8 values, written back as the very bytes they were read as.
        const QByteArray onDisk = "emu0=/opt/\xe9mu\r\nemu1=/opt/\xc3\xa9mu\r\nemu2=e2\r\nemu3=e3\r\nemu4=e4\r\n"
                                  "pcecc=cc -D\xe9\xff\r\npceas=as\r\n";
        QFile file(SettingsFileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(onDisk);
        file.close();
        m_main->trigger("Loadoptions1");
        QVERIFY(answerModal([&] { openPreferences(); }, [](QWidget *modal) {
            QCOMPARE(field("EditEmu0")->text(), QString::fromLatin1("/opt/\xe9mu"));
            QCOMPARE(field("EditEmu1")->text(), QString::fromUtf8("/opt/\xc3\xa9mu"));
            QCOMPARE(field("EditCc")->text(), QString::fromLatin1("cc -D\xe9\xff"));
            click(modal, "BitBtnOk");
        }));
        m_main->trigger("Saveoptions1");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), onDisk);
    }
};

QTEST_MAIN(TestOptionMenu)
#include "test_optionmenu.moc"
