#pragma once

#include "editing/symbolindex.h"

#include <QFrame>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QsciScintilla;

// Go to symbol: a small window at the top of the text with a filter field over the list of the
// document's symbols. Typing narrows the list to the names that hold the typed text, in any
// letter case; Up and Down choose, Enter goes to the chosen symbol, Escape closes.
class SymbolPopup : public QFrame
{
    Q_OBJECT

public:
    // How many symbols the list shows at once; typing narrows a longer list.
    static constexpr int mostShown = 500;

    SymbolPopup(QsciScintilla *text, std::shared_ptr<const IndexedSymbols> symbols);

    // Shows the window over the text with the focus in its field; closing deletes it.
    void popUp();
    // Goes to the chosen symbol, the first one shown if none is chosen, and closes.
    void go();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refill();

    QsciScintilla *m_text;
    std::shared_ptr<const IndexedSymbols> m_symbols;
    QVector<QByteArray> m_foldedNames;
    QVector<int> m_shown; // the symbol of each row
    QLineEdit *m_filter;
    QListWidget *m_list;
    QLabel *m_count;
};
