#include "shell/startup.h"

#include "editing/formedit.h"
#include "editing/journalstore.h"
#include "platform/messagebox.h"
#include "platform/application.h"
#include "core/exception.h"
#include "prefs/formoption.h"
#include "shell/form1.h"
#include "shell/formabout.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <memory>

TFormEdit *FormEdit = nullptr;

namespace {
// Documents that a crash or a kill took away, offered back in one question.
void offerRecovery(TForm1 &mainWindow)
{
    const QList<OrphanJournal> orphans = orphanJournals();
    if (orphans.isEmpty())
        return;
    QStringList documents;
    for (const OrphanJournal &orphan : orphans) {
        documents << QStringLiteral("%1 (changed %2)")
                         .arg(orphan.entry.untitled ? QStringLiteral("New File") : orphan.entry.caption,
                              QLocale().toString(QDateTime::fromMSecsSinceEpoch(orphan.entry.changedMs),
                                                 QLocale::ShortFormat));
    }
    const QString question = QStringLiteral("Ostrel ended without saving these documents:\n\n%1\n\n"
                                            "Recover them? Nothing reaches a file until you save; Not Now keeps "
                                            "them for the next start.")
                                 .arg(documents.join(u'\n'));
    const PutOffAnswer answer = askOrPutOff(question, QStringLiteral("&Recover"), QStringLiteral("&Discard"),
                                            QStringLiteral("&Not Now"));
    // Not now: the journals stay, offered again at the next start.
    if (answer == PutOffAnswer::Later)
        return;
    if (answer == PutOffAnswer::GoOn) {
        for (const OrphanJournal &orphan : orphans)
            (new TFormEdit(&mainWindow))->recover(orphan.entry);
    }
    removeOrphans(orphans);
}
} // namespace

int runOstrel(const QStringList &files)
{
    std::unique_ptr<TForm1> mainWindow;
    try {
        mainWindow = std::make_unique<TForm1>(); // reads the settings file
        if (files.isEmpty())
            FormEdit = new TFormEdit(mainWindow.get());
        // Both hidden until asked for; they live as long as the main window.
        FormOption = new TFormOption(mainWindow->commands(), mainWindow.get()); // fills its fields
        FormAbout = new TFormAbout(mainWindow.get());
        mainWindow->show();
        // Opened once the main window shows, so that an unreadable file is reported over it.
        mainWindow->openFiles(files);
        offerRecovery(*mainWindow);
        QApplication::exec();
    } catch (const Exception &error) {
        showException(error);
    }
    mainWindow.reset();
    FormEdit = nullptr;
    // The journals of the documents just closed are removed before the program ends.
    waitForJournals();
    return 0;
}
