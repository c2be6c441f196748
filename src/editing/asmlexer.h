#pragma once

#include <Qsci/qscilexercustom.h>

struct HighlightColours;

// HuC6280 assembly for the ca65 and the PC Engine assemblers. It styles only the lines the
// text control asks for, those about to be shown, so a big file opens as fast as a plain one.
class HuC6280Lexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    explicit HuC6280Lexer(QObject *parent);

    const char *language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;

    void setColours(const HighlightColours &colours);
};
