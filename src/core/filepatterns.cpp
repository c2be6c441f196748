/*
 * Splits a pattern list into wildcard expressions that ignore case, and matches names against
 * them, keeping the error of the first invalid pattern.
 */
#include "core/filepatterns.h"

FilePatterns::FilePatterns(const QString &list)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    for (const QString &pattern : list.split(separators, Qt::SkipEmptyParts)) {
        m_patterns.append(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
        // An invalid pattern stays in the list; only the message for the first one is kept.
        if (!m_patterns.constLast().isValid() && m_error.isEmpty())
            m_error = QStringLiteral("Invalid file pattern: %1").arg(pattern);
    }
}

bool FilePatterns::matches(const QString &fileName) const
{
    // A list made only of separators, such as " ,; ", gives no pattern and so takes every name.
    if (m_patterns.isEmpty())
        return true;
    for (const QRegularExpression &pattern : m_patterns) {
        if (pattern.match(fileName).hasMatch())
            return true;
    }
    return false;
}
