#pragma once

#include <QString>

// The one failure type that commands raise: file errors with the framework's French texts.
// It is shown by the application (message + ".") and never crosses Qt's own code uncaught.
class Exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }

    static Exception cannotOpen(const QString &fileName)
    {
        return Exception(QStringLiteral("Impossible d'ouvrir le fichier %1").arg(fileName));
    }
    static Exception cannotCreate(const QString &fileName)
    {
        return Exception(QStringLiteral("Impossible de créer le fichier %1").arg(fileName));
    }
    // Sizes in MB of 2^20 bytes, the file's rounded up so that it never reads as the limit.
    static Exception tooLarge(const QString &fileName, qint64 size, qint64 limit)
    {
        constexpr qint64 mb = qint64(1) << 20;
        return Exception(QStringLiteral("%1 is too large to edit (%2 MB; the limit is %3 MB)")
                             .arg(fileName)
                             .arg((size + mb - 1) / mb)
                             .arg(limit / mb));
    }
    static Exception writeError() { return Exception(QStringLiteral("Erreur d'écriture dans le flux")); }
    // A write in place failed half-way and the old bytes could not be put back either.
    static Exception mayBeDamaged(const QString &fileName)
    {
        return Exception(QStringLiteral("Erreur d'écriture dans le flux: %1 may be damaged, as its old contents "
                                        "could not be written back. Your text stays in the editor, unsaved")
                             .arg(fileName));
    }

private:
    QString m_message;
};
