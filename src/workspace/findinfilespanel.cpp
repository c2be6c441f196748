/*
 * Builds a form of search fields, each with an error label, beside a results view, and wires
 * Return and the buttons to find, stop and replace. find() gathers the fields and the text of
 * every titled open editor into FileSearchOptions and hands them to m_search; if start reports an
 * error, it is shown under its field and nothing else changes. While the search runs, addResults
 * records the disk identity of each matched file not open in an editor, and finish writes the
 * summary and enables Replace all again. replaceAll plans from the last search's stored pattern,
 * results and identities, shows a preview, and applies only the lines left ticked.
 */
#include "workspace/findinfilespanel.h"

#include "core/projectfiles.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "platform/application.h"
#include "workspace/replaceinfiles.h"
#include "workspace/replacepreview.h"
#include "workspace/searchresultsview.h"

#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Makes a red, word-wrapping error label that starts hidden; showError fills and shows it, and
// clearErrors hides it again before each search.
QLabel *errorLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: #b00000"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// A field with its error under it.
QWidget *withError(QWidget *field, QLabel *error)
{
    // Zero margins and one pixel of spacing keep the error tight under its field, so the form row
    // reads as one field.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(field);
    layout->addWidget(error);
    return box;
}

// Writes the summary after a search: matches 1, filesWithMatches 1 and filesSearched 40 give "1
// match in 1 of 40 files searched." with the singular noun.
QString summaryText(const FileSearchSummary &summary)
{
    QString text = QStringLiteral("%1 %2 in %3 of %4 files searched")
                       .arg(summary.matches)
                       .arg(summary.matches == 1 ? QStringLiteral("match") : QStringLiteral("matches"))
                       .arg(summary.filesWithMatches)
                       .arg(summary.filesSearched);
    // Capped is tested first, so a search that hit the cap and also stopped reports only the cap.
    if (summary.capped)
        text += QStringLiteral("; stopped there: more matches not shown");
    else if (summary.stopped)
        text += QStringLiteral("; stopped before the end");
    text += u'.';
    // Each skipped path is listed with the text of its reason, in native separators, joined by
    // commas after the sentence.
    if (!summary.skipped.isEmpty()) {
        QStringList skipped;
        for (const SkippedPath &path : summary.skipped)
            skipped << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path.path), skipReasonText(path.reason));
        text += QStringLiteral(" Skipped: %1.").arg(skipped.join(QStringLiteral(", ")));
    }
    return text;
}
} // namespace

FindInFilesPanel::FindInFilesPanel(EditorWindows &editors, QWidget *parent)
    : QDockWidget(QStringLiteral("Find in files"), parent), m_editors(editors)
{
    // A dock widget is told apart by its object name when QMainWindow saves and restores its
    // state.
    setObjectName(QStringLiteral("FindInFilesPanel"));
    // Its keys leave alone the letters of the menu bar (File, Edit, Compile, Run, Option,
    // Window, Help): Alt and one of them opens that menu wherever the focus is, so the same
    // letter here would never be reached.
    auto *form = new QWidget;
    auto *fields = new QFormLayout(form);
    m_text = new QLineEdit(form);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_textError = errorLabel(QStringLiteral("FindTextError"), form);
    fields->addRow(QStringLiteral("F&ind:"), withError(m_text, m_textError));
    m_regularExpression = new QCheckBox(QStringLiteral("Regular e&xpression"), form);
    m_regularExpression->setObjectName(QStringLiteral("FindRegularExpression"));
    m_caseSensitive = new QCheckBox(QStringLiteral("&Match case"), form);
    m_caseSensitive->setObjectName(QStringLiteral("FindMatchCase"));
    m_wholeWord = new QCheckBox(QStringLiteral("Whole wor&d"), form);
    m_wholeWord->setObjectName(QStringLiteral("FindWholeWord"));
    auto *options = new QHBoxLayout;
    options->addWidget(m_regularExpression);
    options->addWidget(m_caseSensitive);
    options->addWidget(m_wholeWord);
    options->addStretch();
    fields->addRow(options);
    m_folder = new QLineEdit(form);
    m_folder->setObjectName(QStringLiteral("FindFolder"));
    m_folderError = errorLabel(QStringLiteral("FindFolderError"), form);
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), form);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(withError(m_folder, m_folderError), 1);
    folderRow->addWidget(browse, 0, Qt::AlignTop);
    auto *folderLabel = new QLabel(QStringLiteral("Fo&lder:"), form);
    folderLabel->setBuddy(m_folder); // the label of a row of several widgets has none by itself
    fields->addRow(folderLabel, folderRow);
    // The file patterns start as defaultFilePatterns, so a first search needs no patterns typed.
    m_filePatterns = new QLineEdit(defaultFilePatterns, form);
    m_filePatterns->setObjectName(QStringLiteral("FindFilePatterns"));
    m_filePatternsError = errorLabel(QStringLiteral("FindFilePatternsError"), form);
    fields->addRow(QStringLiteral("File&s:"), withError(m_filePatterns, m_filePatternsError));
    m_replacement = new QLineEdit(form);
    m_replacement->setObjectName(QStringLiteral("ReplaceText"));
    fields->addRow(QStringLiteral("Re&place with:"), m_replacement);
    m_findButton = new QPushButton(QStringLiteral("Fi&nd"), form);
    m_stopButton = new QPushButton(QStringLiteral("S&top"), form);
    // Stop is enabled only from a successful find() until finish().
    m_stopButton->setEnabled(false);
    m_replaceButton = new QPushButton(QStringLiteral("Replace &all..."), form);
    m_findButton->setObjectName(QStringLiteral("FindButton"));
    m_stopButton->setObjectName(QStringLiteral("StopButton"));
    m_replaceButton->setObjectName(QStringLiteral("ReplaceAllButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_findButton);
    buttons->addWidget(m_stopButton);
    buttons->addStretch();
    buttons->addWidget(m_replaceButton);
    fields->addRow(buttons);

    auto *resultsBox = new QWidget;
    auto *resultsLayout = new QVBoxLayout(resultsBox);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    m_results = new SearchResultsView(resultsBox);
    m_summary = new QLabel(resultsBox);
    m_summary->setObjectName(QStringLiteral("FindSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    resultsLayout->addWidget(m_results, 1);
    resultsLayout->addWidget(m_summary);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(form);
    splitter->addWidget(resultsBox);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({1, 10000}); // the fields as narrow as they go: the results take the rest
    setWidget(splitter);

    // Return in a field finds, as the Find button does.
    for (QLineEdit *field : {m_text, m_folder, m_filePatterns})
        connect(field, &QLineEdit::returnPressed, this, &FindInFilesPanel::find);
    connect(m_findButton, &QPushButton::clicked, this, &FindInFilesPanel::find);
    connect(m_stopButton, &QPushButton::clicked, this, &FindInFilesPanel::stop);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindInFilesPanel::replaceAll);
    // An empty result means the dialog was cancelled, so the folder already in the field stays.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder to search"), m_folder->text());
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });
    connect(&m_search, &FileSearch::found, this, &FindInFilesPanel::addResults);
    connect(&m_search, &FileSearch::finished, this, &FindInFilesPanel::finish);
    // resultsTaken goes out before the file is opened, so F8 steps through these results from now
    // on.
    connect(m_results, &SearchResultsView::matchActivated, this, [this](const QString &path, int line, int column) {
        emit resultsTaken();
        runGuarded([&] { m_editors.showFile(path, line, column); });
    });
}

// With no active editor, or an untitled one, this gives the folder last put in the field, or the
// process's current folder when none has been; otherwise the folder of the project found from the
// file's folder, or that folder itself.
QString FindInFilesPanel::defaultFolder() const
{
    const TFormEdit *editor = m_editors.active();
    if (!editor || editor->Untitled())
        return m_shownDefaultFolder.isEmpty() ? QDir::currentPath() : m_shownDefaultFolder;
    const QString fileFolder = QFileInfo(editor->Caption()).absolutePath();
    const std::optional<Project> project = findProject(fileFolder);
    return project ? project->folder : fileFolder;
}

void FindInFilesPanel::open()
{
    // The folder is refilled only when empty or still the default put there last, so a typed
    // folder survives: with /a shown and /b typed, the next open keeps /b.
    if (m_folder->text().isEmpty() || m_folder->text() == m_shownDefaultFolder) {
        m_shownDefaultFolder = defaultFolder();
        m_folder->setText(m_shownDefaultFolder);
    }
    if (const TFormEdit *editor = m_editors.active()) {
        const QString selected = editor->RichEdit1->selectedText();
        // A selection holding a line break is not taken as the search text, since the field holds
        // one line.
        if (!selected.isEmpty() && !selected.contains(u'\n') && !selected.contains(u'\r'))
            m_text->setText(selected);
    }
    show();
    raise();
    m_text->setFocus();
    // Selecting all lets typing replace the previous search text at once.
    m_text->selectAll();
}

bool FindInFilesPanel::find()
{
    FileSearchOptions options;
    // An empty field is passed on as empty; QDir of an empty path would otherwise give the current
    // folder's absolute path.
    options.folder = m_folder->text().isEmpty() ? QString() : QDir(m_folder->text()).absolutePath();
    options.pattern = {m_text->text(), m_regularExpression->isChecked(), m_caseSensitive->isChecked(), m_wholeWord->isChecked()};
    options.filePatterns = m_filePatterns->text();
    // Each titled editor's text goes in under its absolute path; untitled ones have no path and
    // are left out.
    for (const TFormEdit *editor : m_editors.all()) {
        if (!editor->Untitled())
            options.openDocuments.insert(QFileInfo(editor->Caption()).absoluteFilePath(), editor->textBytes());
    }
    // Errors of an earlier attempt are hidden first, so at most the new one shows.
    clearErrors();
    // When start reports a fault, the previous results, summary and searched state stay untouched.
    if (const std::optional<SearchOptionsError> error = m_search.start(options)) {
        showError(*error);
        return false;
    }
    // Stored only after a successful start: Replace all plans from these, not from the fields,
    // which the user may have edited since.
    m_searchedFolder = options.folder;
    m_searchedPattern = options.pattern;
    // Identities of an earlier search must not carry over to files of this one.
    m_searchedIdentities.clear();
    m_results->clear(options.folder);
    m_summary->setText(QStringLiteral("Searching %1...").arg(QDir::toNativeSeparators(options.folder)));
    m_stopButton->setEnabled(true);
    // Replace all stays disabled until finish; replaceAll also refuses while a search runs.
    m_replaceButton->setEnabled(false);
    emit resultsTaken();
    return true;
}

void FindInFilesPanel::stop()
{
    m_search.stop();
}

void FindInFilesPanel::addResults(const QList<FileMatches> &files)
{
    // Taken as the results come, a batch's time after the file was read: Replace all leaves a
    // file alone when it is no longer this one.
    for (const FileMatches &file : files) {
        if (!m_editors.find(file.path))
            m_searchedIdentities.insert(file.path, fileIdentity(file.path));
    }
    m_results->add(files);
}

// Runs on FileSearch::finished: the summary replaces the "Searching..." text, Stop is disabled and
// Replace all enabled.
void FindInFilesPanel::finish(const FileSearchSummary &summary)
{
    m_summary->setText(summaryText(summary));
    m_stopButton->setEnabled(false);
    m_replaceButton->setEnabled(true);
}

void FindInFilesPanel::showError(const SearchOptionsError &error)
{
    // The text field is the default, so a Pattern error needs nothing of its own in the switch.
    QLabel *label = m_textError;
    QLineEdit *field = m_text;
    switch (error.field) {
    case SearchOptionsError::Field::Pattern:
        break;
    case SearchOptionsError::Field::Folder:
        label = m_folderError;
        field = m_folder;
        break;
    case SearchOptionsError::Field::FilePatterns:
        label = m_filePatternsError;
        field = m_filePatterns;
        break;
    }
    label->setText(error.message);
    label->show();
    // The keyboard goes to the faulty field so it can be corrected at once.
    field->setFocus();
}

void FindInFilesPanel::clearErrors()
{
    for (QLabel *label : {m_textError, m_folderError, m_filePatternsError})
        label->hide();
}

void FindInFilesPanel::replaceAll()
{
    // Replace all needs a finished search with at least one match; otherwise only a hint goes to
    // the summary.
    if (m_search.isRunning() || m_results->matchCount() == 0) {
        m_summary->setText(QStringLiteral("Find first: Replace all changes the matches of the last search."));
        return;
    }
    // Planned from the last search's pattern with the replacement text as it is now, the files in
    // the results view, the identities taken as results came, and the open editors.
    const ReplacePlan plan = planReplace(m_searchedPattern, m_replacement->text(), m_results->files(),
                                         m_searchedIdentities, m_editors);
    ReplacePreview preview(plan, m_searchedFolder, this);
    // Cancelling the preview changes no file.
    if (preview.exec() != QDialog::Accepted)
        return;
    const QHash<QString, QSet<int>> kept = preview.keptLines();
    // The predicate tells applyReplace whether a line stayed ticked: kept.value gives an empty set
    // for a file with no kept lines, so none of that file's lines count as kept.
    const ReplaceOutcome outcome = applyReplace(plan, [&](const QString &file, int line) {
        return kept.value(file).contains(line);
    }, m_editors);
    m_summary->setText(outcome.text());
}

bool FindInFilesPanel::next()
{
    return m_results->next();
}

bool FindInFilesPanel::previous()
{
    return m_results->previous();
}
