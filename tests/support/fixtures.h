#pragma once

#include <QDir>
#include <QString>
#include <QTest>

// A file of tests/fixtures: the scripts that stand in for tools, and sample sources.
inline QString fixture(const QString &name)
{
    return QDir(qEnvironmentVariable("OSTREL_TEST_FIXTURES")).filePath(name);
}

// A file of packaging/: what an install puts beside the program.
inline QString packagingFile(const QString &name)
{
    return QFINDTESTDATA("../../packaging/" + name);
}
