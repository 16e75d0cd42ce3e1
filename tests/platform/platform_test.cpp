/*
 * Exercises the platform layer that the rest of the program relies on: Windows-1250 conversion,
 * the record and profile file readers, integer colours, file error texts, the single-instance
 * directory lock, the error guard and scripted prompt answers. Each test builds its files in its
 * own TempProgramDir, so no case depends on another's disk state. The prompt and lock tests call
 * prompts::clearHistory first, because shownMessages() still holds what earlier calls showed. The
 * lock tests fork a child or start a separate process, so a real second holder of the lock exists
 * while the test tries to claim it.
 */
#include "platform/answerqueue.h"
#include "platform/codepage.h"
#include "platform/colour.h"
#include "platform/error.h"
#include "platform/errorhandler.h"
#include "platform/fileerror.h"
#include "platform/instancelock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/regularfile.h"
#include "platform/wholefile.h"
#include "support/fifoguard.h"
#include "support/tempprogramdir.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QStringDecoder>
#include <cerrno>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The byte count equals the character count, so every character the code page holds becomes
// exactly one byte. The mid(4, 1) check pins the byte written for the accented letter at index 4.
TEST(CodePage, CzechTextRoundTripsThroughWindows1250) {
    const QString text = QStringLiteral("Rohlík tmavý, 12,50 Kč – Žluťoučký kůň");
    const QByteArray bytes = platform::toCp1250(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(bytes.mid(4, 1), "\xED"); // í
    EXPECT_EQ(platform::fromCp1250(bytes), text);
}

// Anything the code page lacks becomes exactly one '?'. The emoji is two UTF-16 units but gives a
// single mark, so replacement goes by whole character. The U+001A control character is replaced as
// well.
TEST(CodePage, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("akce ☕"), "akce ?"},
        {QStringLiteral("Kč/m²"), "K\xE8/m?"},
        {QStringLiteral("😀²"), "??"},                  // one mark per character, not per half
        {QStringLiteral("a\u001Ab"), "a?b"},           // Ctrl-Z would end a list file
        {QStringLiteral("Žluť €"), "\x8Elu\x9D \x80"}, // what the code page has stays exact
    };
    // Each case is checked twice: once against its exact bytes, and once for the absence of byte
    // 0x1A.
    for (const Case& c : cases) {
        const QByteArray bytes = platform::toCp1250(c.text);
        EXPECT_EQ(bytes, c.bytes) << c.text.toStdString();
        EXPECT_FALSE(bytes.contains('\x1A')) << c.text.toStdString();
    }
}

// Each path goes through both requireRegularFile and readRecordFile, and the two must throw the
// same error code.
TEST(RegularFile, OnlyRegularFilesAreReadAndNothingBlocks) {
    TempProgramDir dir;
    dir.write("plain", QByteArray(2000, 'x'));
    EXPECT_NO_THROW(platform::requireRegularFile(dir.file("plain")));
    // The file holds 2000 bytes and 1968 come back, so the second argument limits how much is
    // read.
    EXPECT_EQ(platform::readRecordFile(dir.file("plain"), 1968).size(), 1968);

    struct Case {
        QString path;
        int code;
    };
    // Device files are refused as InvalidFilename, a directory as FileAccessDenied, and a missing
    // path as FileNotFound.
    const Case cases[] = {
        {QStringLiteral("/dev/zero"), platform::InvalidFilename}, // would read zeros for ever
        {QStringLiteral("/dev/null"), platform::InvalidFilename},
        {dir.path(), platform::FileAccessDenied},
        {dir.file("missing"), platform::FileNotFound},
    };
    for (const Case& c : cases) {
        try {
            platform::requireRegularFile(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const platform::FileError& e) {
            EXPECT_EQ(e.code(), c.code) << c.path.toStdString();
        }
        try {
            (void)platform::readRecordFile(c.path, 1968);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const platform::FileError& e) {
            EXPECT_EQ(e.code(), c.code) << c.path.toStdString();
        }
    }

    // code stays 0 unless the read throws. The expected InvalidFilename therefore proves the fifo
    // was refused, not read as empty.
    int code = 0;
    const bool blocked = readBlockedOnFifo(dir.file("fifo"), [&] {
        try {
            (void)platform::readRecordFile(dir.file("fifo"), 1968);
        } catch (const platform::FileError& e) {
            code = e.code();
        }
    });
    EXPECT_FALSE(blocked);
    EXPECT_EQ(code, platform::InvalidFilename);
}

// Lines ended by CR alone still split into entries. save() writes the same single CR endings back,
// and the changed value is the only difference in the saved bytes.
TEST(Profile, ReadsCrOnlyLinesAndKeepsThemWhenWriting) {
    TempProgramDir dir;
    dir.write("x.ini", "[setup]\rvlevo=12\rnahore=7\r[columns]\rjedna=50\r");
    platform::Profile p(dir.file("x.ini"));
    EXPECT_EQ(p.readString("setup", "vlevo", "d"), "12");
    EXPECT_EQ(p.readString("setup", "nahore", "d"), "7");
    EXPECT_EQ(p.readString("columns", "jedna", "d"), "50");
    p.writeString("setup", "vlevo", "13");
    p.save();
    EXPECT_EQ(dir.read("x.ini"), "[setup]\rvlevo=13\rnahore=7\r[columns]\rjedna=50\r");
}

// value only receives the default "d" if readString returns. The first check requires the helper
// to report no blocking, and the second shows the file read as having no entries.
TEST(Profile, AFifoReadsAsEmptyAtOnce) {
    TempProgramDir dir;
    QString value;
    EXPECT_FALSE(readBlockedOnFifo(dir.file("x.ini"), [&] {
        value = platform::Profile(dir.file("x.ini")).readString("setup", "vlevo", "d");
    }));
    EXPECT_EQ(value, "d");
}

// The test builds all 256 byte values in descending order and compares the result with Qt's own
// windows-1250 decoder. The size assertion first confirms that each byte became one character.
TEST(CodePage, EveryByteDecodesAsTheConverterDecodesIt) {
    QByteArray all;
    for (int b = 255; b >= 0; --b) {
        all.append(char(b));
    }
    QStringDecoder decoder("windows-1250");
    const QString expected = decoder.decode(all);
    ASSERT_EQ(expected.size(), 256);
    EXPECT_EQ(platform::fromCp1250(all), expected);
    EXPECT_EQ(platform::fromCp1250(QByteArray()), QString());
}

// The integer holds red in the low byte: 0x0000FF is red, 0xFF0000 is blue, and QColor(1, 2, 3)
// packs to 0x030201. 16777215 gives white. The negative value is read as the palette's WindowText
// role, not as a direct colour.
TEST(Colour, DirectAndSystemColours) {
    EXPECT_EQ(platform::toQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(platform::toQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(platform::toQColor(16777215), QColor(255, 255, 255));
    EXPECT_EQ(platform::toQColor(-16777208),
              QGuiApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(platform::fromQColor(QColor(1, 2, 3)), 0x030201);
}

// Section and key names match in any case, and spaces around a key or value are dropped on
// reading. The save keeps comments, blank lines, unknown keys and the section's own spelling. A
// rewritten entry becomes key=value with the caller's case (Vlevo = 12 becomes vlevo=13). A new
// key goes after the section's last entry, before its trailing blank line. A missing section is
// appended at the end.
TEST(Profile, MatchesWithoutCaseAndKeepsWhatItDoesNotKnow) {
    TempProgramDir dir;
    dir.write("x.ini", "; comment\r\n[Other]\r\nA=1\r\n\r\n[SeTuP]\r\nVlevo = 12 \r\nzzz=keep\r\n");
    platform::Profile p(dir.file("x.ini"));
    EXPECT_EQ(p.readString("setup", "VLEVO", "d"), "12");
    EXPECT_EQ(p.readString("setup", "missing", "d"), "d");
    EXPECT_EQ(p.readString("nosection", "vlevo", "d"), "d");
    p.writeString("setup", "vlevo", "13");
    p.writeString("setup", "new", "n");
    p.writeString("other", "b", "2");
    p.writeString("fresh", "k", "v");
    p.save();
    EXPECT_EQ(dir.read("x.ini"), "; comment\r\n[Other]\r\nA=1\r\nb=2\r\n\r\n[SeTuP]\r\nvlevo=13\r\n"
                                 "zzz=keep\r\nnew=n\r\n[fresh]\r\nk=v\r\n");
}

// Each pair must be refused both by the static unwritable check and by writeString throwing. A
// caller may therefore test first or rely on the throw. The cases cover a line break or CR in the
// value, a value one character over kMaxValueLength, and keys holding a line break, '=', a
// bracketed section form, a leading ';' or only a space.
TEST(Profile, AValueOrKeyThatWouldNotReadBackIsRefused) {
    TempProgramDir dir;
    dir.write("x.ini", "[setup]\nvlevo=10\n");
    platform::Profile p(dir.file("x.ini"));
    const struct {
        QString key, value;
    } refused[] = {
        {"specznak", "*\n[databaze]\nserver=x"},
        {"specznak", "a\rb"},
        {"specznak", QString(platform::Profile::kMaxValueLength + 1, 'x')},
        {"a\nb", "1"},
        {"a=b", "1"},
        {"[databaze]", "1"},
        {";x", "1"},
        {" ", "1"},
    };
    for (const auto& r : refused) {
        EXPECT_TRUE(platform::Profile::unwritable(r.key, r.value)) << r.key.toStdString();
        EXPECT_THROW(p.writeString("setup", r.key, r.value), platform::Error)
            << r.key.toStdString();
    }
    // What the program writes day to day still goes in.
    p.writeString("setup", "specznak", "*;= [x]");
    p.writeString("tiskarny", "HP LaserJet", "-5;3");
    p.save();
    // A fresh Profile reads the file back. It proves the accepted characters survive and that the
    // refused writes created no databaze section.
    const platform::Profile back(dir.file("x.ini"));
    EXPECT_EQ(back.readString("setup", "specznak", ""), "*;= [x]");
    EXPECT_EQ(back.readString("tiskarny", "HP LaserJet", ""), "-5;3");
    EXPECT_EQ(back.keys("databaze"), QStringList());
}

// The directory does not exist. writeString still succeeds, and the failure comes only from
// save(), whose message carries the full path.
TEST(Profile, UnwritableFileReportsItsPath) {
    TempProgramDir dir;
    platform::Profile p(dir.file("no/such/dir/dravelin.ini"));
    p.writeString("setup", "vlevo", "1");
    try {
        p.save();
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.text(), "Unable to write to " + dir.file("no/such/dir/dravelin.ini"));
    }
}

// Several errno values share one text: ENOTDIR and ENAMETOOLONG both give the invalid filename
// text, and EISDIR, EACCES and EROFS all give access denied.
TEST(FileError, SystemErrorsGiveTheNumberedTexts) {
    const struct {
        int err;
        const char* text;
    } cases[] = {{ENOENT, "File not found"},         {ENOTDIR, "Invalid filename"},
                 {ENAMETOOLONG, "Invalid filename"}, {EISDIR, "File access denied"},
                 {EACCES, "File access denied"},     {EROFS, "File access denied"},
                 {EMFILE, "Too many open files"},    {ENOSPC, "Disk full"}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::fileErrorText(platform::fileErrorFromErrno(c.err)), c.text) << c.err;
    }
}

TEST(InstanceLock, ASecondStartIsRefusedUntilTheFirstIsGoneEvenByKill9) {
    TempProgramDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t first = ::fork();
    // The child claims the lock and writes '1' or '0' to the pipe. It then pauses, holding the
    // lock until it is killed. _exit keeps the child from running the test process's exit
    // handlers.
    if (first == 0) {
        const auto held = platform::claimProgramDirectory(dir.path());
        (void)!::write(ready[1], held ? "1" : "0", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // The blocking read orders the steps: the parent tries its own claim only after the child
    // already holds the lock.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    prompts::clearHistory();
    // The refused claim returns null and shows exactly one message.
    EXPECT_EQ(platform::claimProgramDirectory(dir.path()), nullptr);
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_EQ(prompts::shownMessages()[0].text, "Dravelin už v této složce běží.");

    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    EXPECT_TRUE(dir.exists(platform::kInstanceLockName)); // left behind by the killed program
    // SIGKILL gives the child no chance to clean up, yet the file it leaves does not stop a new
    // claim. Being held, not the file existing, decides, and no second message is shown.
    const auto mine = platform::claimProgramDirectory(dir.path());
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->isLocked());
    EXPECT_EQ(prompts::shownMessages().size(), 1u);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(InstanceLock, AFileNoProcessHoldsNeverBlocksAStart) {
    // What a power cut or another tool can leave behind: nothing, garbage, or an older lock's
    // pid of a process that is running but holds nothing.
    const QByteArray leftovers[] = {QByteArray(), QByteArray("\xff\x00garbage\n\x01", 11),
                                    QByteArray("1\ndravelin\nlocalhost\n")};
    for (const QByteArray& left : leftovers) {
        TempProgramDir dir;
        dir.write(platform::kInstanceLockName, left);
        prompts::clearHistory();
        auto lock = platform::claimProgramDirectory(dir.path());
        ASSERT_NE(lock, nullptr) << left.toHex().constData();
        EXPECT_TRUE(lock->isLocked());
        EXPECT_TRUE(prompts::shownMessages().empty());
        // Releasing through reset() removes the file, unlike the killed holder in the test above.
        lock.reset();
        EXPECT_FALSE(dir.exists(platform::kInstanceLockName)); // an orderly end leaves nothing
    }
}

TEST(InstanceLock, ALockThatIsALinkIsNeverFollowed) {
    // A link to a file someone needs, and one to a name that does not exist yet: neither
    // target is written, made or removed; the start locks a file of its own.
    for (const bool targetExists : {true, false}) {
        TempProgramDir dir;
        TempProgramDir elsewhere;
        const QString target = elsewhere.file("precious.txt");
        if (targetExists) {
            elsewhere.write("precious.txt", "keep me\n");
        }
        // The lock name is made a symbolic link before the claim. Afterwards it must be a plain
        // file, and the link's target must be untouched whether or not it existed.
        ASSERT_TRUE(QFile::link(target, dir.file(platform::kInstanceLockName)));
        prompts::clearHistory();
        auto lock = platform::claimProgramDirectory(dir.path());
        ASSERT_NE(lock, nullptr) << targetExists;
        EXPECT_TRUE(lock->isLocked()) << targetExists;
        EXPECT_TRUE(prompts::shownMessages().empty()) << targetExists;
        EXPECT_FALSE(QFileInfo(dir.file(platform::kInstanceLockName)).isSymLink()) << targetExists;
        lock.reset();
        EXPECT_EQ(elsewhere.exists("precious.txt"), targetExists);
        if (targetExists) {
            EXPECT_EQ(elsewhere.read("precious.txt"), "keep me\n");
        }
    }
}

TEST(InstanceLock, ALockHeldByAnotherToolRefusesUntilThatProcessDies) {
    TempProgramDir dir;
    const QString file = dir.file(platform::kInstanceLockName);
    QProcess holder;
    // Without a fork, so the process killed below is the one that holds the lock.
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("-nF"), file, QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("echo held; exec sleep 60")});
    ASSERT_TRUE(holder.waitForStarted()) << "flock (util-linux) is missing";
    // Waiting for the echoed line ensures flock already holds the file when the claim below runs.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAllStandardOutput(), "held\n");

    prompts::clearHistory();
    EXPECT_EQ(platform::claimProgramDirectory(dir.path()), nullptr);
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_EQ(prompts::shownMessages()[0].text, "Dravelin už v této složce běží.");

    holder.kill(); // the empty file stays, held by no one
    holder.waitForFinished();
    ASSERT_TRUE(dir.exists(platform::kInstanceLockName));
    // After the holder dies, the leftover empty file is claimed without showing another message.
    const auto mine = platform::claimProgramDirectory(dir.path());
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->isLocked());
    EXPECT_EQ(prompts::shownMessages().size(), 1u);
}

// guard returns false when the callable throws and true when it returns. A text without a final
// full stop gains one, and a text already ending in one is left alone. The title checks require a
// capital first letter followed by lower case.
TEST(ErrorHandler, ShowsTheTextWithAFullStopTitledWithTheProgramName) {
    prompts::clearHistory();
    EXPECT_FALSE(platform::guard([] { throw platform::Error("Read beyond end of file"); }));
    EXPECT_FALSE(platform::guard([] { throw platform::Error("Done."); }));
    EXPECT_TRUE(platform::guard([] {}));
    ASSERT_EQ(prompts::shownMessages().size(), 2u);
    const prompts::Message& m = prompts::shownMessages()[0];
    EXPECT_EQ(m.text, "Read beyond end of file.");
    EXPECT_EQ(m.icon, prompts::Icon::Critical);
    EXPECT_EQ(m.title.left(1), m.title.left(1).toUpper());
    EXPECT_EQ(m.title.mid(1), m.title.mid(1).toLower());
    EXPECT_EQ(prompts::shownMessages()[1].text, "Done.");
}

// Queued answers are used first, in order. Once the queue is empty, a Yes/No message answers No
// and the file chooser gives nullopt. A queued nullopt counts as an answer of its own.
// fileRequests records all three calls, including the one answered by default.
TEST(Prompts, QueuedAnswersComeFirstAndNothingBlocks) {
    prompts::clearHistory();
    prompts::setNextAnswer(prompts::Answer::Yes);
    EXPECT_EQ(prompts::message({"t", "x", prompts::Icon::Question, prompts::Buttons::YesNo}),
              prompts::Answer::Yes);
    EXPECT_EQ(prompts::message({"t", "x", prompts::Icon::Question, prompts::Buttons::YesNo}),
              prompts::Answer::No);
    prompts::setNextFileName(QStringLiteral("/tmp/a"));
    prompts::setNextFileName(std::nullopt);
    EXPECT_EQ(prompts::chooseFile({}), QStringLiteral("/tmp/a"));
    EXPECT_EQ(prompts::chooseFile({}), std::nullopt);
    EXPECT_EQ(prompts::chooseFile({}), std::nullopt);
    EXPECT_EQ(prompts::fileRequests().size(), 3u);
}

// ask tries the queue first, then a dialog set with setDialog, then the fixed answer given to the
// constructor. setDialog(nullptr) goes back to the fixed answer. asked() records every request,
// whatever answered it, and clear() empties both that record and any queued answers.
TEST(AnswerQueue, QueuedAnswersComeBeforeTheRealDialogWhichComesBeforeTheFixedAnswer) {
    platform::AnswerQueue<int, int> q([](const int& request) { return -request; });
    q.queue(7);
    EXPECT_EQ(q.ask(1), 7);
    EXPECT_EQ(q.ask(2), -2);
    q.setDialog([](const int& request) { return request * 10; });
    q.queue(8);
    EXPECT_EQ(q.ask(3), 8);
    EXPECT_EQ(q.ask(4), 40);
    q.setDialog(nullptr);
    EXPECT_EQ(q.ask(5), -5);
    EXPECT_EQ(q.asked(), (std::vector<int>{1, 2, 3, 4, 5}));
    q.queue(9);
    q.clear();
    EXPECT_TRUE(q.asked().empty());
    EXPECT_EQ(q.ask(6), -6); // the queued answer went with clear()
    // Without a fixed answer of its own, a dialog that can be cancelled is cancelled.
    EXPECT_EQ((platform::AnswerQueue<int, std::optional<int>>().ask(1)), std::nullopt);
}

} // namespace
