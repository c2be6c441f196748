#include "platform/application.h"
#include "core/arguments.h"
#include "core/processgroup.h"
#include "prefs/settingsstore.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QIcon>
#include <cstdio>

namespace {
// Help and version need no display, so they are answered before the application starts; the
// core application is enough to find the program's own path and so its settings file.
int answerWithoutWindow(int &argc, char **argv, const Arguments &arguments)
{
    QCoreApplication core(argc, argv);
    QString text = versionText();
    if (arguments.action == Arguments::Action::Help) {
        const SettingsFiles settings = SettingsStore().files();
        text = usageText(settings.read, settings.write);
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const Arguments early = parseArguments(raw);
    if (early.action == Arguments::Action::Help || early.action == Arguments::Action::Version)
        return answerWithoutWindow(argc, argv, early);

    // The guard that ends what we start when we end, forked while we are small: it keeps a copy
    // of our memory as it is now.
    ProcessGroup::startGuard();
    // The pictures live in the static platform library, which the linker would otherwise leave out.
    Q_INIT_RESOURCE(ostrel);
    TApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ostrel.svg")));
    // Parsed again without the options that Qt has taken for itself (-platform, -style...).
    const Arguments arguments = parseArguments(QCoreApplication::arguments().mid(1));
    if (arguments.action == Arguments::Action::Error) {
        std::fprintf(stderr, "ostrel: %s\n", arguments.error.toLocal8Bit().constData());
        return 2;
    }
    return runOstrel(arguments.files);
}
