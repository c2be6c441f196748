// The About box, and modal windows keeping the main window's shortcuts away.
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/modalanswer.h"
#include "support/pictures.h"
#include "editing/formedit.h"
#include "prefs/formoption.h"
#include "shell/formabout.h"

#include <QPushButton>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <memory>

namespace {

// Looks the close button up by its object name on each call, so it always finds the button of
// whichever About box FormAbout points at now; it needs FormAbout to be set.
QPushButton *closeButton()
{
    return FormAbout->findChild<QPushButton *>("BitBtn1");
}
} // namespace

// Each test gets a fresh main window fixture, with an editor, the options dialog and the About box
// made on it in init and gone again in cleanup.
class TestFormAbout : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_main;
    // Made on the main window in init; only ctrlAOpensItWhileTyping uses it, as a text control
    // that can hold focus while the About shortcut is typed.
    TFormEdit *m_editor = nullptr;

    QAction *action(const char *name) const { return m_main->action(name); }
    void openAbout() { m_main->trigger("About1"); }

private slots:
    // Runs once, before any window is made, so the pictures are loaded before the About box's
    // button icon is checked in windowFollowsTheDesign.
    void initTestCase()
    {
        loadPictures();
        // Quitting only hides the main window here; the test goes on.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        m_main = std::make_unique<MainWindowFixture>();
        TForm1 *window = m_main->window();
        m_editor = new TFormEdit(window);
        // FormOption and FormAbout are globals, set here for every test, so opening About1 or
        // Preferences1 finds a window already made.
        FormOption = new TFormOption(window->commands(), window);
        FormAbout = new TFormAbout(window);
        QVERIFY(m_main->show());
        QVERIFY(m_main->activate());
    }

    void cleanup()
    {
        m_main.reset();
        // Destroying the main window must also leave FormAbout null, so the next init never finds
        // a box from the test before.
        QVERIFY(!FormAbout);
    }

    // Each row gives a label's designed box; a width of 0 means the label is as wide as its text,
    // and a null text means that label's wording is not compared.
    void labelsFollowTheDesign_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<bool>("wrapped");
        QTest::addColumn<QString>("text");
        const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
        QTest::newRow("Label1") << "Label1" << QRect(16, 16, 345, 41) << centred << true << QString();
        QTest::newRow("Label2") << "Label2" << QRect(16, 64, 345, 57) << centred << true
            << "Sources are available and you are strongly encouraged to give an hand with your own "
               "knowledge. Feel free to send us bugs reports (even if it's not finished yet), idea "
               "submition and even cash offering :) (we also accept credit cards ^_^ )";
        QTest::newRow("Label3") << "Label3" << QRect(88, 128, 161, 17) << centred << true
                                << "Contributors until now :";
        // One line, as wide as its text.
        QTest::newRow("Label4") << "Label4" << QRect(88, 152, 0, 13) << (Qt::AlignLeft | Qt::AlignTop) << false
                                << "The Ostrel developers";
    }

    void labelsFollowTheDesign()
    {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        QFETCH(Qt::Alignment, alignment);
        QFETCH(bool, wrapped);
        QFETCH(QString, text);
        auto *label = FormAbout->findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->pos(), box.topLeft());
        QCOMPARE(label->height(), box.height());
        // A zero designed width takes the width from the label's size hint: the Label4 row,
        // QRect(88, 152, 0, 13), checks only its position and height against fixed numbers.
        QCOMPARE(label->width(), box.width() ? box.width() : label->sizeHint().width());
        QCOMPARE(label->alignment(), alignment);
        QCOMPARE(label->wordWrap(), wrapped);
        if (!text.isNull())
            QCOMPARE(label->text(), text);
        // The wrapped text must fit its box.
        if (wrapped)
            QVERIFY(label->heightForWidth(label->width()) <= label->height());
    }

    void windowFollowsTheDesign()
    {
        QCOMPARE(FormAbout->windowTitle(), QStringLiteral("About this IDE ..."));
        QCOMPARE(FormAbout->size(), QSize(370, 273));
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(FormAbout->minimumSize(), FormAbout->maximumSize());
        const Qt::WindowFlags flags = FormAbout->windowFlags();
        // Only the window type bits are compared, so the hint flags checked next do not affect
        // this comparison.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!FormAbout->isVisible());

        QCOMPARE(closeButton()->text(), QStringLiteral("&Fermer"));
        QCOMPARE(closeButton()->geometry(), QRect(136, 224, 73, 33));
        QVERIFY(!closeButton()->isDefault());
        QVERIFY(drawsSomething(closeButton()->icon(), closeButton()->iconSize()));
        QLabel *sentence = FormAbout->findChild<QLabel *>("Label1");
        QVERIFY(sentence->text().contains("C compiler") && sentence->text().contains("documentation"));
        // Only the close button may take focus, which is why closesByButtonKeysAndCloseBox finds
        // focus on it as soon as the box opens.
        for (QWidget *child : FormAbout->findChildren<QWidget *>()) {
            if (child != closeButton())
                QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        }
    }

    void escapeLeavesItOpen()
    {
        // Escape is sent first and must not close the box; Return then closes it, so answerModal
        // can return.
        QVERIFY(answerModal([&] { openAbout(); }, [](QWidget *modal) {
            QCOMPARE(modal, FormAbout);
            QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
            // Whatever the key set going has run once the loop has caught up: the box still shows.
            QVERIFY(waitForPostedEvents());
            QVERIFY(modal->isVisible());
            QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
        }));
    }

    // Positive values are keys sent to the box, 0 is a mouse click on the button and -1 closes
    // through the window, as the close box would; Alt+F is the button's &Fermer mnemonic.
    void closesByButtonKeysAndCloseBox_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Alt+F") << int(Qt::Key_F);
        QTest::newRow("click") << 0;
        QTest::newRow("close box") << -1;
    }

    void closesByButtonKeysAndCloseBox()
    {
        QFETCH(int, way);
        QVERIFY(answerModal([&] { openAbout(); }, [&](QWidget *modal) {
            QCOMPARE(modal, FormAbout);
            QCOMPARE(QApplication::focusWidget(), closeButton());
            // Only the Key_F row adds Alt; Return, keypad Enter and Space go with no modifier.
            if (way > 0)
                QTest::keyClick(modal->windowHandle(), Qt::Key(way),
                                way == Qt::Key_F ? Qt::AltModifier : Qt::NoModifier);
            else if (way == 0)
                QTest::mouseClick(closeButton(), Qt::LeftButton);
            else
                modal->close();
        }));
        QVERIFY(FormAbout); // hidden, not destroyed
        QVERIFY(!FormAbout->isVisible());
    }

    // The box opens first at (276, 170); once moved to (400, 90) and closed, the next opening must
    // show it at (400, 90), not back at its first place.
    void comesBackWhereItWasLeft()
    {
        QVERIFY(answerModal([&] { openAbout(); }, [](QWidget *modal) {
            QCOMPARE(modal->pos(), QPoint(276, 170));
            modal->move(400, 90);
            QTest::mouseClick(closeButton(), Qt::LeftButton);
        }));
        // The main window is made active again, as in init, before the second opening.
        QVERIFY(m_main->activate());
        QVERIFY(answerModal([&] { openAbout(); }, [](QWidget *modal) {
            QCOMPARE(modal->pos(), QPoint(400, 90));
            QTest::mouseClick(closeButton(), Qt::LeftButton);
        }));
    }

    // Ctrl+A typed into the editor after "ab" must open the About box, and the editor must not
    // take the key for its own use.
    void ctrlAOpensItWhileTyping()
    {
        QsciScintilla *text = m_editor->RichEdit1;
        text->setFocus();
        QTest::keyClicks(text, "ab");
        // The answer records only a flag here; whether the modal was the About box is checked once
        // answerModal has returned.
        bool opened = false;
        QVERIFY(answerModal([&] { QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier); },
                            [&](QWidget *modal) {
                                opened = modal == FormAbout;
                                QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
                            }));
        QVERIFY(opened);
        // The text control neither selected all nor typed the letter.
        QCOMPARE(text->text(), QStringLiteral("ab"));
        QVERIFY(!text->hasSelectedText());
    }

    void mainWindowShortcutsDoNothingWhileModal_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("About box") << "About1";
        QTest::newRow("options dialog") << "Preferences1";
    }

    void mainWindowShortcutsDoNothingWhileModal()
    {
        QFETCH(QString, opener);
        // The spies are made before the opening, so the action that opens the modal window is
        // counted too.
        QSignalSpy quit(action("Quit1"), &QAction::triggered);
        QSignalSpy about(action("About1"), &QAction::triggered);
        QSignalSpy preferences(action("Preferences1"), &QAction::triggered);
        QVERIFY(answerModal([&] { action(qPrintable(opener))->trigger(); }, [&](QWidget *modal) {
            // The same three shortcuts go to the modal window and to the main window behind it;
            // none may run an action while the modal window is open.
            for (QWindow *window : {modal->windowHandle(), m_main->window()->windowHandle()}) {
                QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
                QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
            }
            // Whatever the keys set going has run once the loop has caught up: both windows stay.
            QVERIFY(waitForPostedEvents());
            QVERIFY(modal->isVisible());
            QVERIFY(m_main->window()->isVisible());
            modal->close();
        }));
        QCOMPARE(quit.count(), 0);
        QCOMPARE(about.count() + preferences.count(), 1); // the opening itself
        // Once the window is gone the same key reaches the menu again.
        QVERIFY(m_main->activate());
        QTest::keyClick(m_main->window()->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quit.count(), 1);
        // Quitting hides the main window but leaves the test running, as initTestCase set up.
        QVERIFY(!m_main->window()->isVisible());
    }
};

QTEST_MAIN(TestFormAbout)
#include "test_formabout.moc"
