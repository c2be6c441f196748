/*
 * Shows a popup that lists a document's symbols under a filter field and moves the caret to the
 * symbol chosen. The constructor folds each name to lower case once, into m_foldedNames, so each
 * keystroke's refill only compares bytes. refill rebuilds the rows and m_shown, which maps each
 * row back to its index in the scanned symbols. The field keeps the focus throughout: eventFilter
 * passes the moving keys to the list and turns Enter into go, which looks the row up in m_shown,
 * shows the position and closes the window.
 */
#include "editing/symbolpopup.h"

#include "core/symbolkinds.h"
#include "editing/textplaces.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

SymbolPopup::SymbolPopup(QsciScintilla *text, std::shared_ptr<const IndexedSymbols> symbols)
    : QFrame(text, Qt::Popup),
      m_text(text),
      m_symbols(std::move(symbols)),
      m_filter(new QLineEdit(this)),
      m_list(new QListWidget(this)),
      m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("SymbolPopup"));
    setAccessibleName(QStringLiteral("Go to symbol"));
    // close deletes the popup, so nothing may keep a pointer to it once Enter, Escape or an
    // activated item has closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_filter->setObjectName(QStringLiteral("SymbolFilter"));
    m_filter->setAccessibleName(QStringLiteral("Symbol name"));
    m_filter->setPlaceholderText(QStringLiteral("Type part of a name"));
    m_list->setObjectName(QStringLiteral("SymbolList"));
    m_list->setAccessibleName(QStringLiteral("Symbols"));
    m_list->setUniformItemSizes(true);
    m_count->setObjectName(QStringLiteral("SymbolCount"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(m_filter);
    layout->addWidget(m_list);
    layout->addWidget(m_count);

    // The names are folded once here with the same byte-wise lower-casing refill gives the typed
    // text, so both compare alike. The index of each folded name is the index of its symbol.
    m_foldedNames.reserve(m_symbols->scan.symbols.size());
    for (const Symbol &symbol : m_symbols->scan.symbols)
        m_foldedNames << symbol.name.toLower();
    // Installed on the field, so eventFilter sees its keys before the field does.
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &SymbolPopup::refill);
    connect(m_list, &QListWidget::itemActivated, this, &SymbolPopup::go);
    // The filter starts empty, and an empty filter is contained in every name, so the list starts
    // with every symbol up to mostShown.
    refill();
}

void SymbolPopup::popUp()
{
    const QRect area = m_text->viewport()->rect();
    // The popup is two thirds of the view, kept between 240 and 520 pixels wide. A view narrower
    // than 240 gets its full width. For a 900-pixel view, 600 is clamped to 520. For a 200-pixel
    // view, 133 is raised to 200. The height follows the same rule.
    const int width = std::clamp(area.width() * 2 / 3, std::min(area.width(), 240), 520);
    const int height = std::clamp(area.height() * 2 / 3, std::min(area.height(), 160), 400);
    // Centred over the viewport at its top edge, mapped to screen coordinates because a Qt::Popup
    // is a top-level window.
    const QPoint topCentre = m_text->viewport()->mapToGlobal(QPoint((area.width() - width) / 2, 0));
    setGeometry(QRect(topCentre, QSize(width, height)));
    show();
    m_filter->setFocus();
}

void SymbolPopup::refill()
{
    const QByteArray typed = m_filter->text().toUtf8().toLower();
    m_list->clear();
    m_shown.clear();
    int matching = 0;
    QStringList rows;
    for (int i = 0; i < m_foldedNames.size(); ++i) {
        if (!m_foldedNames[i].contains(typed))
            continue;
        // Matches past mostShown are still counted for the label but get no row. With 600 matches,
        // 500 rows are made and matching ends at 600.
        if (++matching > mostShown)
            continue;
        const Symbol &symbol = m_symbols->scan.symbols[i];
        rows << QStringLiteral("%1  (%2, line %3)")
                    .arg(QString::fromUtf8(symbol.name), symbolKindName(symbol.kind))
                    .arg(symbol.line);
        // m_shown grows in step with rows, so row r of the list shows symbol m_shown[r].
        m_shown << i;
    }
    m_list->addItems(rows);
    // The first match is chosen, so Enter goes to it without a key to move.
    if (!rows.isEmpty())
        m_list->setCurrentRow(0);
    // The checks run in this order because a file with no symbols also has zero matches; the
    // empty-file message must win over the no-match one.
    if (matching > mostShown)
        m_count->setText(
            QStringLiteral("The first %1 of %2 symbols: type to narrow them").arg(mostShown).arg(matching));
    else if (m_foldedNames.isEmpty())
        m_count->setText(QStringLiteral("This file defines no symbol"));
    else if (matching == 0)
        m_count->setText(QStringLiteral("No symbol holds \"%1\"").arg(m_filter->text()));
    else
        m_count->setText(QStringLiteral("%1 symbols").arg(matching));
}

void SymbolPopup::go()
{
    // With no current row, currentRow is -1 and the first row is taken. The size check covers an
    // empty list, which only closes.
    const int row = std::max(m_list->currentRow(), 0);
    if (row < m_shown.size()) {
        showPosition(m_text, m_symbols->scan.symbols[m_shown[row]].position);
        m_text->setFocus();
    }
    close();
}

bool SymbolPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The field keeps the focus; the list follows the keys that move in it.
            QCoreApplication::sendEvent(m_list, event);
            // Returning true keeps the field from also handling the key.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            go();
            return true;
        case Qt::Key_Escape:
            close();
            m_text->setFocus();
            return true;
        default:
            break;
        }
    }
    // Other keys and other objects go to the base class, so typing still edits the field.
    return QFrame::eventFilter(watched, event);
}
