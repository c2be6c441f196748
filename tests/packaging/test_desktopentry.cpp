// The desktop integration files: the desktop's own validators accept them,
// and they name each other and the installed program and icon consistently.
#include "support/fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                            : QString();
}

// The value of "key=" in the [Desktop Entry] group (the file has no other group).
QString desktopValue(const QString &entry, const QString &key)
{
    const QRegularExpression line("^" + QRegularExpression::escape(key) + "=(.*)$",
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

} // namespace

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    void validatorsAccept_data();
    void validatorsAccept();
    void filesNameEachOther();
};

void TestDesktopEntry::validatorsAccept_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList() << "ostrel.desktop";
    QTest::newRow("AppStream metainfo") << "appstreamcli" << QStringList{"validate", "--no-net"}
                                        << "ostrel.metainfo.xml";
}

void TestDesktopEntry::validatorsAccept()
{
    QFETCH(QString, validator);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);

    const QString program = QStandardPaths::findExecutable(validator);
    if (program.isEmpty())
        QSKIP(qPrintable(validator + " is not installed (desktop-file-utils, appstream)"));

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments << packagingFile(file));
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(process.readAll());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(output));
}

void TestDesktopEntry::filesNameEachOther()
{
    const QString entry = readText(packagingFile("ostrel.desktop"));
    const QString metainfo = readText(packagingFile("ostrel.metainfo.xml"));
    QVERIFY(!entry.isEmpty() && !metainfo.isEmpty());

    // A file manager's "Open with" hands over any number of files.
    QCOMPARE(desktopValue(entry, "Exec"), QString("ostrel %F"));
    // The theme icon is the drawing installed under hicolor/scalable/apps.
    const QString icon = desktopValue(entry, "Icon");
    QVERIFY(QFileInfo::exists(QFINDTESTDATA("../../src/resources/icons/" + icon + ".svg")));
    const QStringList types = desktopValue(entry, "MimeType").split(';', Qt::SkipEmptyParts);
    QVERIFY(types.contains("text/x-csrc"));
    QVERIFY(types.contains("text/x-asm"));

    QVERIFY(metainfo.contains("<launchable type=\"desktop-id\">ostrel.desktop</launchable>"));
    QVERIFY(metainfo.contains("<binary>ostrel</binary>"));
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "test_desktopentry.moc"
