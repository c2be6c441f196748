#include "shell/startup.h"

#include "editing/formedit.h"
#include "platform/application.h"
#include "core/exception.h"
#include "prefs/formoption.h"
#include "shell/form1.h"
#include "shell/formabout.h"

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
        // Both hidden until asked for; they live as long as the main window.
        FormOption = new TFormOption(mainWindow->commands(), mainWindow.get()); // fills its fields
        FormAbout = new TFormAbout(mainWindow.get());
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
