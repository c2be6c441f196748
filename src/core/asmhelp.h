#pragma once

#include <QString>
#include <QStringView>

enum class HelpFormat {
    PlainText, // aligned columns, for a screen reader or a plain tool tip
    RichText,  // a small HTML table, for QToolTip
};

// One line on what an assembler directive does. name may carry its '.' and any letter case.
// Empty when neither assembler knows the directive.
QString directiveSummary(QStringView name);

// Help on a word under the caret in assembly source: for a HuC6280 mnemonic its summary, the
// flags it changes and each addressing form with its syntax in both assemblers, opcode, bytes
// and cycles; for a directive (".include", or "db" as the PC Engine assembler allows) its line.
// Empty when the word is neither.
QString asmHelpText(QStringView word, HelpFormat format);
