#include "platform/filedialog.h"

#include "core/testseam.h"

#include <QFileDialog>

namespace {
using FileDialogSeam = TestSeam<struct FileDialogTag, FileDialogAnswer(const FileDialog &)>;

// "*.*" means every file here, names without a dot included.
QString qtPatterns(QString patterns)
{
    QStringList list = patterns.replace(QLatin1Char(';'), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &pattern : list) {
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
    }
    return list.join(QLatin1Char(' '));
}
} // namespace

void setFileDialogHook(FileDialogHook hook)
{
    FileDialogSeam::set(std::move(hook));
}

QStringList FileDialog::nameFilters() const
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The label is shown as written; the pattern list in the last parentheses, which the
        // dialog hides, is what it filters by.
        filters << parts[i] + QStringLiteral(" (") + qtPatterns(parts[i + 1]) + QLatin1Char(')');
    }
    return filters;
}

int FileDialog::filterIndexOf(const QString &chosenFilter) const
{
    // The dialog reports the chosen entry with its patterns, or, as some Qt versions do while
    // it hides them, as the label alone.
    const QStringList filters = nameFilters();
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (int i = 0; i < filters.size(); ++i) {
        if (chosenFilter == filters[i] || chosenFilter.simplified() == parts[2 * i].simplified())
            return i + 1;
    }
    return 1;
}

bool FileDialog::Execute(QWidget *parent)
{
    FileDialogAnswer answer;
    if (const FileDialogHook &hook = FileDialogSeam::hook()) {
        answer = hook(*this);
    } else {
        QFileDialog dialog(parent);
        dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails
                          | QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(m_mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // A typed name is accepted whether or not the file exists.
        dialog.setFileMode(QFileDialog::AnyFile);
        const QStringList filters = nameFilters();
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            dialog.selectNameFilter(filters.value(FilterIndex - 1, filters.first()));
        }
        if (!FileName.isEmpty())
            dialog.selectFile(FileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        answer.accepted = true;
        answer.fileName = dialog.selectedFiles().first();
        answer.filterIndex = filterIndexOf(dialog.selectedNameFilter());
    }
    if (!answer.accepted)
        return false;
    FileName = answer.fileName;
    FilterIndex = answer.filterIndex;
    return true;
}
