#pragma once

#include <QObject>

class QsciScintilla;

// Marks the brace at the caret and its partner (or the brace alone, as unmatched), as the text
// control's own brace matching does and by its settings (braceMatching(), the brace colours),
// in place of its handler of caret moves. That handler also counts the caret's column from the
// start of its line at every move, and looks for a partner however far away it is: each costs
// about 10 ms per megabyte, which every key would wait for in a line of some megabytes.
class BraceMatching : public QObject
{
public:
    explicit BraceMatching(QsciScintilla *text);

    // How far a partner is looked for, in characters; one farther away is not marked, and
    // neither is its brace.
    static constexpr long reach = 100'000;
    static constexpr long unmatched = -1;  // no partner in the whole text
    static constexpr long outOfReach = -2; // none within reach

    // The brace at the caret (the one before it first, then, for sloppy matching, the one
    // after it; -1 for none) and its partner's position, unmatched or outOfReach.
    struct Braces
    {
        long brace = -1;
        long partner = unmatched;
    };
    Braces bracesAtCaret() const;

private:
    bool isBrace(long position) const;
    long partnerOf(long brace) const;
    void mark();

    QsciScintilla *m_text;
};
