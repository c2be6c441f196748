#include "shell/startup.h"

#include "editing/formedit.h"
#include "platform/application.h"
#include "platform/exception.h"
#include "shell/form1.h"

#include <QApplication>
#include <memory>

TFormEdit *FormEdit = nullptr;

int runOstrel(const QStringList &files)
{
    std::unique_ptr<TForm1> mainWindow;
    try {
        mainWindow = std::make_unique<TForm1>(); // reads the settings file
        if (files.isEmpty())
            FormEdit = new TFormEdit(mainWindow.get());
        mainWindow->show();
        // Opened once the main window shows, so that an unreadable file is reported over it.
        mainWindow->openFiles(files);
        QApplication::exec();
    } catch (const Exception &error) {
        showException(error);
    }
    FormEdit = nullptr;
    return 0;
}
