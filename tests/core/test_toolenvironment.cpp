// The tools whose output is read speak English, and keep the rest of the user's locale.
#include "core/toolenvironment.h"

#include <QTest>

class TestToolEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void messagesAreEnglishTheRestStays_data();
    void messagesAreEnglishTheRestStays();
};

void TestToolEnvironment::messagesAreEnglishTheRestStays_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    // With no locale variable set, LC_MESSAGES=C is still added.
    QTest::newRow("nothing set") << QStringList{"PATH=/bin"} << QStringList{"LC_MESSAGES=C", "PATH=/bin"};
    QTest::newRow("LANG") << QStringList{"LANG=fr_FR.UTF-8"}
                          << QStringList{"LANG=fr_FR.UTF-8", "LC_MESSAGES=C"};
    // LANGUAGE is removed, since it would otherwise still choose the message language; LANG stays
    // as it was.
    QTest::newRow("LANGUAGE list") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=de:fr"}
                                   << QStringList{"LANG=de_DE.UTF-8", "LC_MESSAGES=C"};
    // The user's own LC_MESSAGES is replaced by C, and the other categories are kept.
    QTest::newRow("own LC_MESSAGES") << QStringList{"LC_MESSAGES=fr_FR.UTF-8", "LC_CTYPE=fr_FR.UTF-8"}
                                     << QStringList{"LC_CTYPE=fr_FR.UTF-8", "LC_MESSAGES=C"};
    // LC_ALL is removed and its value is written into each LC_ category except LC_MESSAGES, which
    // becomes C; it wins over the LC_TIME=C that was already set, since LC_ALL overrides every
    // category.
    QTest::newRow("LC_ALL spread over the rest")
        << QStringList{"LC_ALL=fr_FR.UTF-8", "LC_TIME=C"}
        << QStringList{"LC_ADDRESS=fr_FR.UTF-8", "LC_COLLATE=fr_FR.UTF-8", "LC_CTYPE=fr_FR.UTF-8",
                       "LC_IDENTIFICATION=fr_FR.UTF-8", "LC_MEASUREMENT=fr_FR.UTF-8", "LC_MESSAGES=C",
                       "LC_MONETARY=fr_FR.UTF-8", "LC_NAME=fr_FR.UTF-8", "LC_NUMERIC=fr_FR.UTF-8",
                       "LC_PAPER=fr_FR.UTF-8", "LC_TELEPHONE=fr_FR.UTF-8", "LC_TIME=fr_FR.UTF-8"};
    // An empty LC_ALL is dropped without being spread, and LANG keeps deciding the rest.
    QTest::newRow("empty LC_ALL") << QStringList{"LC_ALL=", "LANG=fr_FR.UTF-8"}
                                  << QStringList{"LANG=fr_FR.UTF-8", "LC_MESSAGES=C"};
}

void TestToolEnvironment::messagesAreEnglishTheRestStays()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QProcessEnvironment environment;
    // The key is the text before the first '=' and the value is everything after it, so a value
    // that holds '=' stays whole.
    for (const QString &entry : before)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    QStringList result = withEnglishMessages(environment).toStringList();
    // The environment's own order is not fixed, so both sides are compared sorted; the expected
    // lists are written in sorted order.
    result.sort();
    QCOMPARE(result, after);
}

QTEST_GUILESS_MAIN(TestToolEnvironment)
#include "test_toolenvironment.moc"
