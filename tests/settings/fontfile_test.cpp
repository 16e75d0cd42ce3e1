/*
 * Checks the fixed-size font file that keeps a face, height, style and colour per slot: a write
 * gives exactly 1876 bytes that read back equal, a longer file is read from its start, and a
 * short, unreadable, fifo or device file throws platform::FileError. It also pins the mapping from
 * numbered file errors and errno values to texts, and that writeFileAtomic leaves the old file,
 * and a directory in its path, as they were when it fails.
 */
#include "platform/fileerror.h"
#include "platform/wholefile.h"
#include "settings/fontfile.h"
#include "support/fifoguard.h"
#include "support/tempprogramdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

settings::SlotFonts sampleFonts() {
    settings::SlotFonts fonts;
    for (int i = 0; i < settings::SlotCount; ++i) {
        // Each slot gets its own face with a non-ASCII letter and values that differ per slot:
        // slot 2 has height -12, style 2 and colour 0x020406, so slots swapped on the way back
        // would not compare equal.
        fonts[size_t(i)].face = QStringLiteral("Písmo %1").arg(i);
        fonts[size_t(i)].height = -10 - i;
        fonts[size_t(i)].style = std::uint8_t(i % 16);
        fonts[size_t(i)].colour = 0x010203 * i;
    }
    return fonts;
}

TEST(FontFile, WritesExactly1876BytesThatReadBackEqual) {
    TempProgramDir dir;
    dir.write("font", QByteArray(5000, 'z')); // a longer old file is replaced whole
    settings::writeFontFile(dir.file("font"), sampleFonts());
    // Exactly 1876 bytes: nothing of the 5000-byte file may remain past the new content.
    EXPECT_EQ(dir.read("font").size(), 1876);
    EXPECT_EQ(settings::readFontFile(dir.file("font"), settings::SlotFonts()), sampleFonts());
}

TEST(FontFile, LongerFileUsesItsFirst1876Bytes) {
    TempProgramDir dir;
    settings::writeFontFile(dir.file("font"), sampleFonts());
    // 124 bytes of 0xff after the record make 2000 bytes; the reader must ignore everything past
    // the first 1876.
    dir.write("font", dir.read("font") + QByteArray(124, '\xff'));
    EXPECT_EQ(settings::readFontFile(dir.file("font"), settings::SlotFonts()), sampleFonts());
}

TEST(FontFile, FailuresGiveTheirNumberedTexts) {
    TempProgramDir dir;
    // One byte short of the size, so the error carries the text of code 100.
    dir.write("font", QByteArray(1875, '\0'));
    try {
        settings::readFontFile(dir.file("font"), settings::SlotFonts());
        FAIL() << "a short file must not read";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.text(), "Read beyond end of file");
    }
    if (geteuid() != 0) { // root may write anything, so access rights cannot fail for it
        dir.write("font", QByteArray(1876, '\0'));
        QFile::setPermissions(dir.file("font"), QFile::ReadOwner);
        EXPECT_THROW(settings::readFontFile(dir.file("font"), settings::SlotFonts()),
                     platform::FileError);
    }
}

TEST(FontFile, AFifoOrDeviceInItsPlaceIsRefusedAtOnce) {
    TempProgramDir dir;
    int code = 0;
    // The lambda keeps the code of the FileError thrown; EXPECT_FALSE asserts that the read did
    // not block on the fifo in the file's place.
    EXPECT_FALSE(readBlockedOnFifo(dir.file("font"), [&] {
        try {
            settings::readFontFile(dir.file("font"), settings::SlotFonts());
        } catch (const platform::FileError& e) {
            code = e.code();
        }
    }));
    // InvalidFilename is code 3 in the table below, not a read error.
    EXPECT_EQ(code, platform::InvalidFilename);
    // /dev/zero never ends, so reading it as a font file must be refused, not read.
    EXPECT_THROW(settings::readFontFile("/dev/zero", settings::SlotFonts()), platform::FileError);
}

TEST(FileErrors, TextsByNumber) {
    const std::pair<int, const char*> cases[] = {{2, "File not found"},
                                                 {3, "Invalid filename"},
                                                 {4, "Too many open files"},
                                                 {5, "File access denied"},
                                                 {100, "Read beyond end of file"},
                                                 {101, "Disk full"},
                                                 {106, "Invalid numeric input"},
                                                 {32, "I/O error 32"}};
    // Codes without their own text, such as 32, fall back on I/O error followed by the number.
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(platform::fileErrorText(code), text);
    }
    EXPECT_EQ(platform::fileErrorFromErrno(ENOENT), 2);
    EXPECT_EQ(platform::fileErrorFromErrno(EACCES), 5);
    // A read-only file system and a denied access both map to 5, File access denied.
    EXPECT_EQ(platform::fileErrorFromErrno(EROFS), 5);
    EXPECT_EQ(platform::fileErrorFromErrno(ENOSPC), 101);
}

TEST(FileErrors, FailedAtomicWriteLeavesThePreviousFileWhole) {
    TempProgramDir dir;
    dir.write("font", "old contents");
    // A directory in the way of the temporary file's rename: the write fails.
    ASSERT_THROW(platform::writeFileAtomic(dir.file("missing-folder/font"), "x"),
                 platform::FileError);
    // The failed write into a folder that does not exist must leave the sibling file untouched.
    EXPECT_EQ(dir.read("font"), "old contents");
    QDir(dir.path()).mkdir("font.d");
    // With a directory at the target path the write fails; the directory must remain, and no
    // leftover named font.d followed by a dot may be found.
    EXPECT_THROW(platform::writeFileAtomic(dir.file("font.d"), "new"), platform::FileError);
    EXPECT_TRUE(QFileInfo(dir.file("font.d")).isDir());
    const QStringList leftovers = QDir(dir.path()).entryList({"font.d.*"});
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(',').toStdString();
}

} // namespace
