#pragma once

#include <QList>
#include <QString>

// File names that a command line made by pasting them in would misread: each must reach a tool
// as one argument, run nothing written in it, and come through opening and saving unchanged.
// Each is one path component with an extension the IDE compiles.
struct HostileName
{
    const char *tag;
    QString name;
};

inline QList<HostileName> hostileFileNames()
{
    return {
        {"blank", QStringLiteral("a b.c")},
        {"two blanks and a tab", QStringLiteral("a  b\tc.c")},
        {"semicolon", QStringLiteral("x;touch PWNED.c")},
        {"ampersand and pipe", QStringLiteral("x&touch PWNED|touch PWNED.c")},
        {"command substitution", QStringLiteral("$(touch PWNED).c")},
        {"backticks", QStringLiteral("`touch PWNED`.c")},
        {"variable", QStringLiteral("$HOME${IFS}.c")},
        {"redirection", QStringLiteral(">PWNED <x.c")},
        {"glob", QStringLiteral("*.c")},
        {"window title placeholder, a glob too", QStringLiteral("a[*].c")},
        {"tilde first", QStringLiteral("~me.c")},
        {"apostrophe", QStringLiteral("it's.c")},
        {"quotes round the name", QStringLiteral("'it' \"is\".c")},
        {"double quote", QStringLiteral("q\"uote.c")},
        {"backslash", QStringLiteral("back\\slash\\.c")},
        {"newline", QStringLiteral("first\ntouch PWNED.c")},
        {"leading dash", QStringLiteral("-rf *.c")},
        {"non-ASCII letters", QStringLiteral("jeu \u00e9t\u00e9-\u00fc.asm")},
        {"assembler source", QStringLiteral("x;touch PWNED $(id) `id`.s")},
        {"all at once", QStringLiteral("a b;touch PWNED;'$(touch PWNED)`touch PWNED`.c")},
    };
}
