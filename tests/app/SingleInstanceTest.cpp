// Two copies of the real program, started one after the other.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Lists every entry with its size and modification time to the millisecond, so any file the second
// start writes, creates or touches changes the list.
QStringList snapshot(const QString& folder) {
    QStringList out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        out << f.fileName() + u' ' + QString::number(f.size()) + u' ' + f.lastModified().toString(Qt::ISODateWithMs);
    return out;
}

}  // namespace

// Runs the built program from a private copy three times: the second start must exit with code 2
// and say so while the first keeps running with its folder unchanged, and a start after the first
// is killed must keep running.
TEST(SingleInstance, ASecondStartSaysSoAndLeavesTheFirstAndItsFilesAlone) {
    QTemporaryDir program, runtime, config;
    // Qt warns when the XDG runtime folder is not limited to its owner.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString exe = program.filePath(QStringLiteral("adcaster"));  // a portable copy in its own folder
    ASSERT_TRUE(QFile::copy(QStringLiteral(ADCASTER_EXE), exe));
    // The temporary QFile closes at the end of the statement, leaving an empty settings file
    // beside the copy.
    QFile(program.filePath(QStringLiteral("adcaster.ini"))).open(QIODevice::WriteOnly);  // an existing settings file

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // offscreen lets the GUI program run without a display; the two XDG folders keep the lock file
    // and any per-user settings inside the temporary folders.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe, {});
    ASSERT_TRUE(first.waitForStarted());
    const QString lock = runtime.filePath(QStringLiteral("adcaster_proga.lock"));
    // Polls up to 300 times every 50 ms, about 15 seconds, for the lock file the first copy
    // creates.
    for (int i = 0; i < 300 && !QFileInfo::exists(lock); ++i) QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(lock)) << first.readAllStandardError().toStdString();
    // Let the first copy finish its start-up, which creates the empty tables.
    const QString report = program.filePath(QStringLiteral("advertis.dbf"));
    for (int i = 0; i < 300 && !QFileInfo::exists(report); ++i) QThread::msleep(50);
    // A further half second so no late start-up write lands after the snapshot.
    QThread::msleep(500);
    const QStringList before = snapshot(program.path());

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 2);
    EXPECT_TRUE(second.readAllStandardError().contains("The program is already started."));

    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(snapshot(program.path()), before);
    // Killing gives the first copy no chance to clean up, so the third start checks that such an
    // end does not block a new copy.
    first.kill();
    first.waitForFinished();

    // Once the first copy is gone, a new start is the only copy again.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(exe, {});
    ASSERT_TRUE(third.waitForStarted());
    QThread::msleep(1500);
    EXPECT_EQ(third.state(), QProcess::Running) << third.readAllStandardError().toStdString();
    third.kill();
    third.waitForFinished();
}
