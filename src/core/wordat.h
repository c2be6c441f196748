#pragma once

#include "core/sourcelanguage.h"

#include <QByteArray>

// Where a word lies in a line: bytes [start, end); empty when start == end.
struct WordSpan
{
    int start = 0;
    int end = 0;
    bool isEmpty() const { return start == end; }
};

// The name around a place in a line of source: the word that holds the byte at index, or
// that ends just before it (the caret right after a word). A name is made of ASCII letters,
// digits and '_', and does not start with a digit. In assembler a '.' or '@' that starts it
// belongs to it (".loop", "@loop", ".include"), while a '.' between two names ("a.b")
// separates them. Empty when no name is there.
WordSpan wordAt(const QByteArray &line, int index, SourceLanguage language);
