// Which settings file is read and which is written, by what exists and what can be written.
#include "core/settingslocation.h"

#include <QTest>

class TestSettingsLocation : public QObject
{
    Q_OBJECT

private slots:
    void chooses_data();
    void chooses();
};

void TestSettingsLocation::chooses_data()
{
    QTest::addColumn<bool>("besideWritable");
    QTest::addColumn<QStringList>("existing"); // of "beside", "user", "system1", "system2"
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("written");

    // Beside the program and writable: exactly the one file, whatever else exists.
    QTest::newRow("writable, none exists") << true << QStringList{} << "beside" << "beside";
    QTest::newRow("writable, only others exist") << true << QStringList{"user", "system1"} << "beside" << "beside";
    QTest::newRow("writable, all exist") << true << QStringList{"beside", "user", "system1"} << "beside" << "beside";
    // Not writable: the user's own file is written; the first that exists is read.
    QTest::newRow("read-only, none exists") << false << QStringList{} << "user" << "user";
    QTest::newRow("read-only, user's") << false << QStringList{"user", "beside", "system1"} << "user" << "user";
    QTest::newRow("read-only, beside") << false << QStringList{"beside", "system1"} << "beside" << "user";
    QTest::newRow("read-only, system defaults") << false << QStringList{"system1", "system2"} << "system1" << "user";
    QTest::newRow("read-only, second system folder") << false << QStringList{"system2"} << "system2" << "user";
}

void TestSettingsLocation::chooses()
{
    QFETCH(bool, besideWritable);
    QFETCH(QStringList, existing);
    QFETCH(QString, read);
    QFETCH(QString, written);
    const SettingsPlaces places{QStringLiteral("beside"), QStringLiteral("user"),
                                {QStringLiteral("system1"), QStringLiteral("system2")}};
    const SettingsFiles files = chooseSettingsFiles(places, besideWritable,
                                                    [&](const QString &file) { return existing.contains(file); });
    QCOMPARE(files.read, read);
    QCOMPARE(files.write, written);
}

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "test_settingslocation.moc"
