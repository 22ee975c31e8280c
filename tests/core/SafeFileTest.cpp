/*
 * Checks the file helpers against real files in a temporary folder. writeFileSafely must replace
 * the content whole and leave no extra files, and it must throw AppError on a target it cannot
 * write while the old content stays. readWholeFile must honour a byte limit and return false for a
 * missing file. reserveFreeFile must pick numbered names beside a taken one.
 */
#include "core/AppError.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SafeFile, ReplacesTheWholeFileAndLeavesNoTemporaryFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // The longer first text proves that the shorter second write truncates the file instead of
    // leaving a tail of old bytes.
    writeFileSafely(path, "first version, rather long");
    writeFileSafely(path, "second");
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, "second");
    // Only a.txt may remain, so nothing used during a write may be left behind after it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
}

TEST(SafeFile, RefusesWhatCannotBeWrittenAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(QStringLiteral("ro.txt"));
    writeFileSafely(readOnly, "keep me");
    // With only owner read permission set, the next write has to throw.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    try {
        writeFileSafely(readOnly, "lost");
        FAIL() << "a read-only file was replaced";
    } catch (const AppError& e) {
        // The message is the fixed prefix followed by the exact path that was passed in.
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + readOnly);
    }
    QByteArray bytes;
    // After the refused write, the old content must still read back unchanged.
    ASSERT_TRUE(readWholeFile(readOnly, bytes));
    EXPECT_EQ(bytes, "keep me");

    EXPECT_THROW(writeFileSafely(dir.path(), "x"), AppError);  // a folder is no file
    // A missing parent folder is not created, and the write throws.
    EXPECT_THROW(writeFileSafely(dir.filePath(QStringLiteral("missing/sub/f.txt")), "x"), AppError);
}

TEST(SafeFile, ReadingRefusesFilesOverTheLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big"));
    writeFileSafely(path, QByteArray(1000, 'x'));
    QByteArray bytes;
    // The limit is inclusive: a 1000-byte file fails with a limit of 999 and passes with 1000.
    EXPECT_FALSE(readWholeFile(path, bytes, 999));
    EXPECT_TRUE(readWholeFile(path, bytes, 1000));
    // A file that does not exist gives false under the default limit.
    EXPECT_FALSE(readWholeFile(dir.filePath(QStringLiteral("none")), bytes));
}

TEST(SafeFile, AFreeNameIsTakenAndNothingIsOverwritten) {
    QTemporaryDir dir;
    writeFileSafely(dir.filePath(QStringLiteral("page.pdf")), "an older print");
    const QString first = reserveFreeFile(dir.path(), QStringLiteral("page"), QStringLiteral("pdf"));
    const QString second = reserveFreeFile(dir.path(), QStringLiteral("page"), QStringLiteral("pdf"));
    // page.pdf is taken, so numbering starts at 1. The first call must also create page-1.pdf on
    // disk, or the second call would return the same name.
    EXPECT_EQ(first, dir.filePath(QStringLiteral("page-1.pdf")));
    EXPECT_EQ(second, dir.filePath(QStringLiteral("page-2.pdf")));
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(dir.filePath(QStringLiteral("page.pdf")), bytes));
    EXPECT_EQ(bytes, "an older print");
    // In a folder that does not exist no name can be reserved, and the result is an empty string.
    EXPECT_EQ(reserveFreeFile(dir.filePath(QStringLiteral("missing")), QStringLiteral("page"), QStringLiteral("pdf")), QString());
}
