#pragma once

#include "core/searchedtext.h"
#include "core/searchpattern.h"

#include <QList>
#include <QString>

// A match as a list of results shows it, `file:line: text`, with the match marked in the text.
struct LineMatch
{
    int line = 0;   // 1-based; lines end at LF, CR LF or CR, as in the editor
    QString text;   // the line without its end; a long line cut around the match, with "…" where cut
    int start = 0;  // where the match stands in text
    int length = 0; // how much of text it covers: a match across lines is marked on its first line
    int column = 0; // 1-based, in characters of the whole line, as the editor goes to it
    bool operator==(const LineMatch &other) const
    {
        return line == other.line && text == other.text && start == other.start && length == other.length
            && column == other.column;
    }
};

// A generated or minified line may hold megabytes: longer lines are shown cut to this many bytes,
// with this many before the match where the line has them.
constexpr qsizetype maxShownLineBytes = 300;
constexpr qsizetype shownBytesBeforeMatch = 80;

// The lines of matches given in order, found by counting line ends from one match to the next:
// a file is never split into lines, and only the lines that hold a match are decoded.
QList<LineMatch> lineMatches(const SearchedText &text, const QList<ByteRange> &matches);
