#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The arguments of a call or a directive as written, split at the commas outside quotes and
// brackets, up to `end` outside them: a C call's closing bracket, or an assembler comment's ';'.
// `ended` says whether `end` came on the text.
struct WrittenArguments
{
    QStringList arguments;
    bool ended = false;
};

WrittenArguments splitArguments(QStringView text, QChar end);

// A label as the C compiler and the assembler both write one, for regular expressions.
QString labelPattern();
