#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

// The files of a PC Engine program: C, headers and assembler.
inline const QString defaultFilePatterns = QStringLiteral("*.c *.h *.s *.asm *.inc");

// Which files a search looks into, by name: wildcard patterns such as "*.c *.h", separated by
// blanks, commas or semicolons. A name is taken when it matches one of them, compared without
// case as QDir::match does (GAME.C is a C file too); no pattern takes every name.
class FilePatterns
{
public:
    explicit FilePatterns(const QString &list);

    bool matches(const QString &fileName) const;

    // Why the list cannot be used, to be shown beside it (a pattern with an unclosed '['); empty
    // when it can.
    QString error() const { return m_error; }

private:
    QList<QRegularExpression> m_patterns;
    QString m_error;
};
