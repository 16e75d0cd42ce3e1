/*
 * Tests for the main window TForm1, driven through a temporary program directory holding the list
 * database seznam.db, the settings file dravelin.ini and the 1876-byte font file. Each test
 * prepares those files before constructing TForm1, because the form reads them at start-up. It
 * then works the form's controls and closes the window, because the close is what writes the files
 * back. Afterwards the test checks the files on disk and the messages the prompts module recorded
 * in place of real message boxes. The fixture clears that record before every test so message
 * counts start from zero.
 */
#include "labelprint/emfplayer.h"
#include "labelprint/previewdocument.h"
#include "labelprint/windows/previewwindow.h"
#include "labelprint/windows/tiskunit.h"
#include "platform/programdir.h"
#include "platform/prompts.h"
#include "settings/fontfile.h"
#include "support/extremesettings.h"
#include "support/lockholder.h"
#include "support/readonlyfolder.h"
#include "support/tempprogramdir.h"
#include "ui/closeonsignal.h"
#include "ui/colourswatch.h"
#include "ui/form1.h"
#include "ui/listgrid.h"
#include "ui/nastavenitab.h"
#include "ui/slotfontcontrol.h"
#include "ui/spinfield.h"
#include "ui/stitkytab.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Form1Test : public ::testing::Test {
  protected:
    // Without this, messages from an earlier test would shift the indexes into shownMessages()
    // that every test relies on.
    void SetUp() override { prompts::clearHistory(); }

    // Closes the window the way the user does; true when it closed.
    static bool closeForm(TForm1& form) {
        form.show();
        return form.close();
    }
};

// Only the database exists here, so every value checked comes from the form's built-in defaults.
TEST_F(Form1Test, FirstRunShowsDefaultsAndACloseWritesBothFiles) {
    TempProgramDir dir;
    dir.createDatabase();
    {
        TForm1 form;
        EXPECT_FALSE(form.fatalError());
        EXPECT_EQ(form.layoutSettings(), settings::LayoutSettings());
        // With no [columns] section, each of the seven grid columns starts at 100.
        EXPECT_EQ(form.columnWidths(), (std::array<int, 7>{100, 100, 100, 100, 100, 100, 100}));
        // When start-up completes, the tab control fills the whole client area; compare the
        // 5,10,851,461 geometry kept after a failed start-up below.
        EXPECT_EQ(form.pc1->geometry(), form.rect());
        EXPECT_EQ(form.pc1->currentWidget(), form.stitkyts);
        EXPECT_EQ(form.stitkyts->kodle->text(), "123456");
        EXPECT_EQ(form.size(), QSize(892, 473));
        EXPECT_TRUE(closeForm(form));
    }
    EXPECT_TRUE(prompts::shownMessages().empty());
    const QString ini = QString::fromLatin1(dir.read("dravelin.ini"));
    // The file is read as Latin-1, so the check tests the exact bytes of the [setup] section,
    // which opens the file in this key order.
    EXPECT_TRUE(ini.startsWith("[setup]\nvlevo=10\nnahore=10\nkodtop=7\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("[columns]\njedna=100\n"));
    EXPECT_EQ(dir.read("font").size(), 1876);
    settings::SlotFonts initial;
    // Reading the freshly written font file back into default fonts gives the same defaults, so
    // the close wrote the initial fonts unchanged.
    EXPECT_EQ(settings::readFontFile(dir.file("font"), initial), initial);
}

TEST_F(Form1Test, SettingsChangedInTheControlsSurviveARestart) {
    TempProgramDir dir;
    dir.createDatabase();
    // The ini mixes forms the reader accepts: hex 0x14 becomes 20, "yes" and "2" both switch a
    // line on, and an empty specznak stays empty. It also holds an unknown [user] section that
    // must survive the rewrite.
    dir.write("dravelin.ini", "[setup]\nvlevo=0x14\nkodschb=yes\ntext1chb=2\nspecznak=\n"
                              "[columns]\njedna=-1\ndva=-1\ntri=150\n[user]\nmine=1\n");
    {
        TForm1 form;
        const settings::LayoutSettings s = form.layoutSettings();
        EXPECT_EQ(s.vlevo, 20);
        EXPECT_TRUE(s.lines[settings::Kods].on);
        EXPECT_TRUE(s.lines[settings::Text1].on);
        EXPECT_EQ(s.specznak, "");
        EXPECT_EQ(form.columnWidths()[1], 79); // -1 keeps the designed width
        // tri is the third key, so it lands at index 2, as dva lands at index 1.
        EXPECT_EQ(form.columnWidths()[2], 150);
        form.nastavenits->vyskabunkyspin->setText("abc"); // no number: written as 0
        form.nastavenits->bordershape->setColour(255);
        settings::FontDescription f;
        f.face = "DejaVu Serif";
        f.height = -16;
        f.style = settings::Bold | settings::Underline;
        f.colour = 0x00FF00;
        // fontdialog is indexed by line slot, so this font is stored for the Cena line only.
        form.fontdialog[settings::Cena]->setFont(f);
        EXPECT_TRUE(closeForm(form));
    }
    // The rewrite keeps sections the program does not use.
    EXPECT_TRUE(dir.read("dravelin.ini").contains("[user]\nmine=1"));
    TForm1 again;
    const settings::LayoutSettings s = again.layoutSettings();
    EXPECT_EQ(s.vyskabunky, 0);
    EXPECT_EQ(s.bordercolor, 255);
    EXPECT_EQ(s.lines[settings::Cena].font.face, "DejaVu Serif");
    EXPECT_EQ(s.lines[settings::Cena].font.style, settings::Bold | settings::Underline);
    EXPECT_EQ(s.lines[settings::Cena].font.colour, 0x00FF00);
    // With delete-on-close on, a close would make Qt delete the window, but this one lives on the
    // stack, so the attribute is turned off before it goes out of scope.
    again.setAttribute(Qt::WA_DeleteOnClose, false);
}

// 1875 bytes is one short of a full font file.
TEST_F(Form1Test, ShortFontFileIsReportedAndEndsStartUpWhereItStands) {
    TempProgramDir dir;
    dir.createDatabase();
    dir.write("font", QByteArray(1875, '\x01'));
    TForm1 form;
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_EQ(prompts::shownMessages()[0].text, "Read beyond end of file.");
    EXPECT_EQ(prompts::shownMessages()[0].title, platform::programTitle());
    // The read stops before any font is taken, so slot 0 keeps its default description.
    EXPECT_EQ(form.fontdialog[0]->font(), settings::FontDescription());
    // Start-up ends before the tab control is stretched over the window, so it keeps this designed
    // geometry.
    EXPECT_EQ(form.pc1->geometry(), QRect(5, 10, 851, 461));
    // Every button of the labels tab stays whole inside the tab control at that size.
    form.show();
    for (const QPushButton* b : form.stitkyts->findChildren<QPushButton*>()) {
        // Each button's rectangle is mapped into tab-control coordinates, so the containment test
        // compares like with like.
        const QRect inTabs(b->mapTo(form.pc1, QPoint(0, 0)), b->size());
        EXPECT_TRUE(form.pc1->rect().contains(inTabs)) << b->objectName().toStdString();
    }
    EXPECT_TRUE(closeForm(form));
    // The close writes a complete font file again, replacing the short one.
    EXPECT_EQ(dir.read("font").size(), 1876);
}

// A logout or `kill` closes the window as its close button does: the settings are written.
TEST_F(Form1Test, SigtermOrSighupClosesTheWindowAndWritesTheSettings) {
    // Each signal gets its own directory and form, so the second pass cannot see files left by the
    // first.
    for (const int sig : {SIGTERM, SIGHUP}) {
        TempProgramDir dir;
        dir.createDatabase();
        TForm1 form;
        CloseOnSignal closer(&form);
        form.show();
        form.nastavenits->vlevospin->setValue(23);
        // No ini exists yet, so one present after the signal can only have been written by the
        // close the signal caused.
        ASSERT_FALSE(QFile::exists(dir.file("dravelin.ini")));
        ASSERT_EQ(::raise(sig), 0);
        // The close happens on the event loop, so the loop is pumped for at most 5 seconds until
        // the window hides.
        QDeadlineTimer deadline(5000);
        while (form.isVisible() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_FALSE(form.isVisible()) << sig;
        EXPECT_TRUE(QString::fromLatin1(dir.read("dravelin.ini")).contains("vlevo=23\n")) << sig;
        EXPECT_EQ(dir.read("font").size(), 1876) << sig;
    }
}

// The written font file is padded with 124 extra bytes, 2000 in all; only the first 1876 are read
// and no message is shown.
TEST_F(Form1Test, LongFontFileUsesItsFirst1876Bytes) {
    TempProgramDir dir;
    dir.createDatabase();
    settings::SlotFonts fonts;
    fonts[settings::Nazev].face = "Liberation Serif";
    fonts[settings::Nazev].height = -20;
    settings::writeFontFile(dir.file("font"), fonts);
    dir.write("font", dir.read("font") + QByteArray(124, '\x7f'));
    TForm1 form;
    EXPECT_TRUE(prompts::shownMessages().empty());
    EXPECT_EQ(form.fontdialog[settings::Nazev]->font(), fonts[settings::Nazev]);
    EXPECT_TRUE(closeForm(form));
    // The close writes just the 1876 bytes, which drops the padding.
    EXPECT_EQ(dir.read("font").size(), 1876);
}

TEST_F(Form1Test, UnusableDatabaseIsFatalAndNothingIsWritten) {
    // First no database file at all, then an empty one; both must be fatal.
    for (const bool emptyFile : {false, true}) {
        TempProgramDir dir;
        if (emptyFile) {
            dir.write("seznam.db", "");
        }
        dir.write("dravelin.ini", "[setup]\nvlevo=33\n");
        // SetUp runs once for the whole loop, so the record is cleared per pass.
        prompts::clearHistory();
        TForm1 form;
        EXPECT_TRUE(form.fatalError());
        ASSERT_EQ(prompts::shownMessages().size(), 1u);
        const prompts::Message& m = prompts::shownMessages()[0];
        EXPECT_EQ(m.title, "Fatal error");
        EXPECT_EQ(m.icon, prompts::Icon::Critical);
        // The fixed text stays whole; one line below it says where the file was looked for
        // and how to get one.
        const QStringList lines = m.text.split('\n');
        ASSERT_EQ(lines.size(), 2) << m.text.toStdString();
        EXPECT_TRUE(lines[0].startsWith("Není možné se připojit k databázi: " + dir.path() +
                                        "seznam.db, tato chyba"))
            << m.text.toStdString();
        EXPECT_TRUE(lines[0].endsWith("Program nemůže pokračovat a bude ukončen."));
        EXPECT_EQ(lines[1], "Databáze byla hledána v souboru " + dir.path() +
                                "seznam.db; prázdnou databázi vytvoří ./run.sh nebo make install.");
        EXPECT_TRUE(closeForm(form));
        // After a fatal start-up the close writes nothing: the ini keeps its bytes and no font
        // file appears.
        EXPECT_EQ(dir.read("dravelin.ini"), "[setup]\nvlevo=33\n");
        EXPECT_FALSE(dir.exists("font"));
        EXPECT_EQ(dir.exists("seznam.db"), emptyFile); // a missing list is not created
    }
}

// The lock is tried twice: held from before start-up, which is fatal, and taken on a healthy form
// only for the add.
TEST_F(Form1Test, ListLockedByAnotherProgram) {
    TempProgramDir dir;
    dir.createDatabase();
    {
        // At start-up: the fatal text gets a line that names the lock instead of damage.
        LockHolder lock(dir.file("seznam.db"), 10);
        TForm1 form;
        EXPECT_TRUE(form.fatalError());
        ASSERT_EQ(prompts::shownMessages().size(), 1u);
        const QStringList lines = prompts::shownMessages()[0].text.split('\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("Není možné se připojit k databázi: "));
        EXPECT_TRUE(lines[1].contains("zamyká jiný program")) << lines[1].toStdString();
        EXPECT_TRUE(closeForm(form));
    }
    // From here the lock is released, so this form opens normally.
    prompts::clearHistory();
    TForm1 form;
    ASSERT_FALSE(form.fatalError());
    form.stitkyts->kodle->setText("777");
    form.stitkyts->nazevle->setText("Mléko");
    {
        LockHolder lock(dir.file("seznam.db"), 10);
        // The add fails with the "used by another program" message and leaves the list empty.
        form.pridatbClick();
        ASSERT_EQ(prompts::shownMessages().size(), 1u);
        EXPECT_EQ(prompts::shownMessages()[0].text,
                  "Seznam právě používá jiný program, zkuste to znovu.");
        EXPECT_EQ(form.store().listView().rowCount(), 0);
    }
    // Nothing typed is lost: once the lock is gone the same click adds the label.
    EXPECT_EQ(form.stitkyts->kodle->text(), "777");
    EXPECT_EQ(form.stitkyts->nazevle->text(), "Mléko");
    form.pridatbClick();
    // The count is still 1, so the successful add shows no new message.
    EXPECT_EQ(prompts::shownMessages().size(), 1u);
    ASSERT_EQ(form.store().listView().rowCount(), 1);
    EXPECT_EQ(form.store().listView().field("nazev"), "Mléko");
    EXPECT_TRUE(closeForm(form));
}

TEST_F(Form1Test, FailedWriteAtShutdownKeepsTheWindowOpenUntilTheNextClose) {
    TempProgramDir dir;
    dir.createDatabase();
    dir.write("dravelin.ini", "[setup]\nvlevo=1\n");
    TForm1 form;
    ASSERT_TRUE(QDir(dir.path()).mkdir("font")); // the font file cannot be replaced
    // Writing the font fails, so the close is refused, the window stays visible and one message
    // ending in a full stop is shown.
    EXPECT_FALSE(closeForm(form));
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_TRUE(prompts::shownMessages()[0].text.endsWith('.'));
    ASSERT_TRUE(QDir(dir.path()).rmdir("font"));
    // The window is still visible here, so a plain close() is enough; once the directory is gone
    // the write succeeds.
    EXPECT_TRUE(form.close());
    EXPECT_EQ(dir.read("font").size(), 1876);
}

TEST_F(Form1Test, ColumnWidthsFromTheSettingsFileAreUsedAsGiven) {
    TempProgramDir dir;
    dir.createDatabase();
    // Widths of 0 and values below the designed widths are kept as given, and the close writes
    // them back in the same order.
    dir.write("dravelin.ini", "[columns]\njedna=1\ndva=15\ntri=0\nctyri=3\n");
    {
        TForm1 form;
        const auto widths = form.columnWidths();
        EXPECT_EQ(widths[0], 1);
        EXPECT_EQ(widths[1], 15);
        EXPECT_EQ(widths[2], 0);
        EXPECT_EQ(widths[3], 3);
        EXPECT_TRUE(closeForm(form));
    }
    EXPECT_TRUE(dir.read("dravelin.ini").contains("[columns]\njedna=1\ndva=15\ntri=0\nctyri=3\n"))
        << dir.read("dravelin.ini").toStdString();
}

TEST_F(Form1Test, FontFileThatIsNoFileGivesTheSameFileErrorTextAtStartAndAtClose) {
    // Each case names what stands at the font path, how to create it, and the message expected
    // both at start-up and at close.
    const struct {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* text;
    } cases[] = {
        {"a directory", [](const QString& p) { return QDir().mkdir(p); }, "File access denied."},
        {"a named pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; },
         "Invalid filename."},
    };
    for (const auto& c : cases) {
        TempProgramDir dir;
        dir.createDatabase();
        ASSERT_TRUE(c.make(dir.file("font"))) << c.what;
        prompts::clearHistory();
        TForm1 form;
        ASSERT_EQ(prompts::shownMessages().size(), 1u) << c.what;
        EXPECT_EQ(prompts::shownMessages()[0].text, c.text) << c.what;
        EXPECT_EQ(form.fontdialog[0]->font(), settings::FontDescription()) << c.what;
        EXPECT_EQ(form.pc1->geometry(), QRect(5, 10, 851, 461)) << c.what;
        // The start-up message is dropped so the close's message is counted on its own.
        prompts::clearHistory();
        EXPECT_FALSE(closeForm(form)) << c.what;
        ASSERT_EQ(prompts::shownMessages().size(), 1u) << c.what;
        EXPECT_EQ(prompts::shownMessages()[0].text, c.text) << c.what;
        // Only one of these two calls applies, depending on whether a pipe or a directory was
        // made.
        QFile::remove(dir.file("font"));
        QDir().rmdir(dir.file("font"));
        // With the path free again, the close writes the font file and succeeds.
        EXPECT_TRUE(closeForm(form)) << c.what;
    }
}

TEST_F(Form1Test, TiskbTakesTheSettingsTabIntoThePreviewAndIgnoresAClickDuringTheRun) {
    TempProgramDir dir;
    dir.createDatabase();
    TForm1 form;
    // The print form reads the same list view the window shows.
    labelprint::Ttiskf tiskf(form.store().listView());
    form.setPrintForm(&tiskf);
    form.show();
    form.stitkyts->kodle->setText("42");
    // One add with a count of 400 puts 400 rows of code 42 into the list.
    form.stitkyts->pocetspin->setText("400");
    form.pridatbClick();
    ASSERT_EQ(form.store().listView().rowCount(), 400);

    NastaveniTab* t = form.nastavenits;
    t->vlevospin->setText("10");
    t->nahorespin->setText("10");
    // 3 columns and a 37 mm cell height give 21 labels to a page, so 400 labels need 19 full pages
    // and a twentieth page holding 1 label.
    t->sloupcespin->setText("3");
    t->vyskabunkyspin->setText("37");
    t->bordershape->setColour(0x0000FF); // a red frame, and no lines to draw over it
    for (QCheckBox* box : t->chb) {
        box->setChecked(false);
    }

    bool clickedDuringRun = false;
    int columnsAfterThatClick = 0;
    QByteArray page1;
    int pages = 0;
    QTimer poll;
    // The click at 342 does not return while the print run and preview are open, so this
    // zero-interval timer drives the test. On the first tick during the run it changes the columns
    // to 2 and clicks print again. Once the preview has finished, it takes page 1 and the page
    // count and closes the preview, which ends the run.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        labelprint::PreviewDocument* surface = tiskf.previewDocument();
        if (!clickedDuringRun && tiskf.inRun()) {
            clickedDuringRun = true;
            t->sloupcespin->setText("2");
            QTest::mouseClick(form.stitkyts->tiskb, Qt::LeftButton);
            // The run's request keeps 3, so the second click neither restarted the run nor took
            // the new value.
            columnsAfterThatClick = tiskf.request().layout.sloupce;
        } else if (surface && surface->status() == labelprint::PreviewDocument::Status::Finished &&
                   tiskf.previewWindow()) {
            page1 = surface->pageDrawing(1).value_or(QByteArray());
            pages = surface->pageCount();
            tiskf.previewWindow()->close();
        }
    });
    poll.start(0);
    QTest::mouseClick(form.stitkyts->tiskb, Qt::LeftButton);
    poll.stop();

    ASSERT_TRUE(clickedDuringRun);
    EXPECT_EQ(columnsAfterThatClick, 3);
    EXPECT_EQ(pages, 20); // 21 labels of 37 mm to a page
    ASSERT_FALSE(page1.isEmpty());
    // The first label: x from 100 to 732.35 and y from 100 to 470 (0.1 mm) on the 96-dpi
    // preview, its frame reaching 0.1 mm lower: pixels 38 to 276 across and 38 to 177 down.
    QImage image(794, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        labelprint::emf::playEmf(page1, painter, QRectF(0, 0, 794, 1123));
    }
    // The label's bars are one pixel thick and the next labels' bars follow right after, so
    // the first red pixel across row 100 and the next one give its sides, likewise down
    // column 100 its top and bottom.
    const auto nextRed = [&](QPoint from, QPoint step) {
        for (QPoint p = from; image.rect().contains(p); p += step) {
            if (image.pixel(p) == qRgb(255, 0, 0)) {
                return p;
            }
        }
        return QPoint(-1, -1);
    };
    const QPoint left = nextRed({0, 100}, {1, 0});
    // The search for the right side starts one pixel past the left bar, so it finds the next bar
    // rather than the same one.
    const QPoint right = nextRed(left + QPoint(1, 0), {1, 0});
    const QPoint top = nextRed({100, 0}, {0, 1});
    const QPoint bottom = nextRed(top + QPoint(0, 1), {0, 1});
    EXPECT_EQ(QRect(QPoint(left.x(), top.y()), QPoint(right.x(), bottom.y())),
              QRect(QPoint(38, 38), QPoint(276, 177)));
    EXPECT_TRUE(closeForm(form));
}

TEST_F(Form1Test, ReadOnlyProgramDirectoryLetsTheUserCloseWithoutSaving) {
    TempProgramDir dir;
    dir.createDatabase();
    dir.write("dravelin.ini", "[setup]\nvlevo=1\n");
    TForm1 form;
    form.nastavenits->vlevospin->setValue(2);
    {
        ReadOnlyFolder readOnly(dir.path());
        // The first close tries the write, fails and names the ini in its message.
        EXPECT_FALSE(closeForm(form));
        ASSERT_EQ(prompts::shownMessages().size(), 1u);
        EXPECT_EQ(prompts::shownMessages()[0].text,
                  "Unable to write to " + dir.file("dravelin.ini") + ".");

        // The next close asks; No tries the writes again, which fail again.
        prompts::setNextAnswer(prompts::Answer::No);
        // After a failed close, the next close first asks whether to close without saving. A No
        // retries the writes, which adds a second failure message and leaves 3 messages.
        EXPECT_FALSE(closeForm(form));
        ASSERT_EQ(prompts::shownMessages().size(), 3u);
        EXPECT_EQ(prompts::shownMessages()[1].text, "Zavřít bez uložení nastavení?");
        EXPECT_EQ(prompts::shownMessages()[1].buttons, prompts::Buttons::YesNo);
        EXPECT_TRUE(prompts::shownMessages()[2].text.startsWith("Unable to write to "));

        prompts::setNextAnswer(prompts::Answer::Yes);
        // A Yes closes without writing, so only the question is added.
        EXPECT_TRUE(closeForm(form));
        ASSERT_EQ(prompts::shownMessages().size(), 4u);
        EXPECT_EQ(prompts::shownMessages()[3].text, "Zavřít bez uložení nastavení?");
    }
    EXPECT_EQ(dir.read("dravelin.ini"), "[setup]\nvlevo=1\n");
    EXPECT_FALSE(dir.exists("font"));
    // Hidden files are counted too, so a leftover .dravelin-tmp temporary would also fail this
    // count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // ini, db
}

TEST_F(Form1Test, SettingsFilesKeptElsewhereThroughLinksStayLinked) {
    TempProgramDir dir;
    QTemporaryDir shared;
    dir.createDatabase();
    for (const char* name : {"dravelin.ini", "font"}) {
        // The links are made before their targets exist; the first close creates the files through
        // them.
        ASSERT_TRUE(QFile::link(shared.filePath(name), dir.file(name)));
    }
    {
        TForm1 form;
        form.nastavenits->vlevospin->setValue(21);
        EXPECT_TRUE(closeForm(form));
    }
    for (const char* name : {"dravelin.ini", "font"}) {
        // The writes go through the links instead of replacing them with regular files.
        EXPECT_TRUE(QFileInfo(dir.file(name)).isSymLink()) << name;
    }
    EXPECT_EQ(QFileInfo(shared.filePath("font")).size(), 1876);
    TForm1 again;
    EXPECT_EQ(again.layoutSettings().vlevo, 21);

    // A snapshot aimed at a FIFO is refused at once with the command's own message.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("pipe")).constData(), 0644), 0);
    prompts::clearHistory();
    // The next file dialog answers with the FIFO's path.
    prompts::setNextFileName(dir.file("pipe"));
    again.ulozitbClick();
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_EQ(prompts::shownMessages()[0].text, "zápis se nezdařil");
    // The pipe is still not a regular file, so the refused snapshot did not replace it.
    EXPECT_FALSE(QFileInfo(dir.file("pipe")).isFile());
    EXPECT_TRUE(closeForm(again));
}

// Whatever dravelin.ini and font hold, "uložit nastavení" writes a snapshot that "načíst
// nastavení" takes back whole.
TEST_F(Form1Test, ASnapshotOfAnySettingsTheFilesHoldLoadsBack) {
    TempProgramDir dir;
    dir.createDatabase();
    dir.write("dravelin.ini", test::extremeIni());
    dir.write("font", test::extremeFontFile());
    TForm1 form;
    ASSERT_TRUE(prompts::shownMessages().empty());
    const settings::LayoutSettings before = form.layoutSettings();
    // These asserts confirm the extreme values actually reached the form before the snapshot is
    // made.
    ASSERT_EQ(before.bordercolor, -1);
    ASSERT_EQ(before.lines[settings::Kods].font.height, -800);
    prompts::setNextFileName(dir.file("extreme.nas"));
    form.ulozitbClick();
    // Changing a value between save and load shows the load really restores it.
    form.nastavenits->vlevospin->setValue(5);
    prompts::setNextFileName(dir.file("extreme.nas"));
    form.nacistbClick();
    // Any message at all, from the save or the load, counts as a failure.
    for (const prompts::Message& box : prompts::shownMessages()) {
        ADD_FAILURE() << box.text.toStdString();
    }
    EXPECT_EQ(form.layoutSettings(), before);
}

TEST_F(Form1Test, StartUpSweepsTheTemporariesOfAKilledClose) {
    TempProgramDir dir;
    dir.createDatabase();
    dir.write("dravelin.ini", "[setup]\nvlevo=4\n");
    // Only names with the .dravelin-tmp. prefix are swept; the names in mine resemble them but
    // lack the prefix and must stay.
    const char* stale[] = {".dravelin-tmp.dravelin.ini.RM1uCR", ".dravelin-tmp.font.0CWExe"};
    // A user's own copies, however much they look like temporaries.
    const char* mine[] = {"font.txt",    "dravelin.ini.bak", "seznam.db.kopie1",
                          "font.zaloha", "font.0CWExe",      "dravelin.ini.backup"};
    for (const char* name : stale) {
        dir.write(name, "half");
    }
    for (const char* name : mine) {
        dir.write(name, "keep");
    }
    TForm1 form;
    // The sweep leaves the real ini in place and it is read as usual.
    EXPECT_EQ(form.layoutSettings().vlevo, 4);
    for (const char* name : stale) {
        EXPECT_FALSE(dir.exists(name)) << name;
    }
    for (const char* name : mine) {
        EXPECT_EQ(dir.read(name), "keep") << name;
    }
    EXPECT_TRUE(closeForm(form));
}

TEST_F(Form1Test, ProgramDirectoryIsTheProgramsOwnWhateverTheWorkingDirectory) {
    const QString cwd = QDir::currentPath();
    QTemporaryDir elsewhere;
    // If changing directory fails, the test stops before anything needs restoring.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    EXPECT_EQ(platform::programDirectory(), QCoreApplication::applicationDirPath() + "/");
    // The previous working directory is restored so later tests see the same one.
    QDir::setCurrent(cwd);
}

TEST_F(Form1Test, CtrlF12InTheGridShowsTheInformationBox) {
    TempProgramDir dir;
    dir.createDatabase();
    TForm1 form;
    form.show();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool shows;
    };
    // Ctrl+F12 shows the box with or without extra Shift or Alt; F12 without Ctrl, and Ctrl+F11,
    // do not.
    const Case cases[] = {{Qt::Key_F12, Qt::ControlModifier, true},
                          {Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier, true},
                          {Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier, true},
                          {Qt::Key_F12, Qt::NoModifier, false},
                          {Qt::Key_F12, Qt::ShiftModifier, false},
                          {Qt::Key_F11, Qt::ControlModifier, false}};
    for (const Case& c : cases) {
        prompts::clearHistory();
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
        // The key event goes straight to the grid, so no focus handling is involved.
        QCoreApplication::sendEvent(form.stitkyts->DBGrid1, &press);
        ASSERT_EQ(prompts::shownMessages().size(), c.shows ? 1u : 0u);
        if (c.shows) {
            EXPECT_EQ(prompts::shownMessages()[0].title, "informace");
            EXPECT_EQ(prompts::shownMessages()[0].icon, prompts::Icon::Information);
        }
    }
    prompts::clearHistory();
    QKeyEvent inEdit(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier);
    // The same keys typed in the code edit field show nothing, so the shortcut belongs to the grid
    // alone.
    QCoreApplication::sendEvent(form.stitkyts->kodle, &inEdit);
    EXPECT_TRUE(prompts::shownMessages().empty());
    form.close();
}

} // namespace
