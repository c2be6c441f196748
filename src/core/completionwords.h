#pragma once

#include "core/symbolscanner.h"

#include <QByteArray>
#include <QVector>

// The words that completion offers, kept sorted without regard to ASCII letter case, so that
// those starting with what was typed are found by a binary search.

// The names that a document defines, each once (included file names are no names).
QVector<QByteArray> completionWords(const SymbolScan &scan);

// The HuC6280 mnemonics, and the assembler directives with their '.'.
const QVector<QByteArray> &assemblerWords();

// The words of the sorted lists that start with prefix in any ASCII letter case, each once,
// sorted; at most limit of them.
QVector<QByteArray> wordsStartingWith(const QByteArray &prefix, const QVector<const QVector<QByteArray> *> &sortedLists,
                                      int limit);
