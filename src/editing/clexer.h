#pragma once

#include <Qsci/qscilexercpp.h>

struct HighlightColours;

// C as the cc65 compiler reads it: the C/C++ lexer with the keywords of C alone, so that
// "class" or "new" stay ordinary names.
class CLexer : public QsciLexerCPP
{
    Q_OBJECT

public:
    explicit CLexer(QObject *parent);

    const char *language() const override;
    const char *keywords(int set) const override;

    void setColours(const HighlightColours &colours);
};
