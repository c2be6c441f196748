/*
 * Turns the program's argument list into an Arguments value and builds the help and version texts
 * that go with it. parseArguments walks the arguments once: it collects file names until "--", and
 * stops early on help, version or an unknown option.
 */
#include "core/arguments.h"

Arguments parseArguments(const QStringList &arguments)
{
    Arguments result;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        // A bare "-" and an empty argument are both kept as file names, because neither starts an
        // option. After "--", every argument is a file name, including a second "--".
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            result.files << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Help, version and error results return at once with no files, so later arguments are
            // never looked at. "a.c --help b.c" gives Help, and "-x --help" gives Error, because
            // the first option decides.
            return Arguments{Arguments::Action::Help, {}, {}};
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            return Arguments{Arguments::Action::Version, {}, {}};
        } else {
            return Arguments{Arguments::Action::Error, {},
                             QStringLiteral("unknown option '%1' (try --help)").arg(argument)};
        }
    }
    return result;
}

QString usageText(const QString &settingsRead, const QString &settingsWritten)
{
    QString settings = QStringLiteral("Settings file: %1\n").arg(settingsRead);
    // The second settings line appears only when Save options writes to a different file from the
    // one start-up read.
    if (settingsWritten != settingsRead)
        settings += QStringLiteral("Option > Save options writes: %1\n").arg(settingsWritten);
    return QStringLiteral(
               "Usage: ostrel [options] [file...]\n"
               "IDE for PC Engine programs: edit C and assembler files, compile them, run them.\n"
               "\n"
               "Each file opens in an editor window of its own.\n"
               "\n")
        + settings
        + QStringLiteral(
               "\n"
               "Options:\n"
               "  -h, --help     show this help and exit\n"
               "  -v, --version  show the version and exit\n"
               "  --             treat every later argument as a file name\n");
}

QString versionText()
{
    // OSTREL_VERSION must expand to a string literal, because it is joined to the text around it
    // at compile time.
    return QStringLiteral("ostrel " OSTREL_VERSION "\n");
}
