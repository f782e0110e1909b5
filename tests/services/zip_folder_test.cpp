// Folder operations, packing and unpacking archives, the locale's dialling prefix.
#include <gtest/gtest.h>
#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "services/ulk.h"
#include "utility/vum.h"

using namespace tavo;

namespace {

// A failed open ends only this helper and marks the test as failed; the caller goes on. The data
// is flushed when the file object is destroyed on return.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A missing file gives a marker text, so it cannot be mistaken for an empty file in a comparison.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What the tests compare of one archive entry. The two numbers hold libzip's ZIP_EM_ and ZIP_CM_
// values.
struct EntryInfo {
    QString name;
    zip_uint16_t encryption = 0;
    zip_uint16_t compression = 0;
};

// Reads the archive with libzip directly, so the packing code is not checked by its own reader. An
// archive that cannot be opened gives an empty list, which the callers' size checks then catch.
std::vector<EntryInfo> entries(const QString& zipFile) {
    std::vector<EntryInfo> out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &err);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        // The name belongs to the archive handle, so it is copied before the handle is released.
        out.push_back({QString::fromUtf8(st.name), st.encryption_method, st.comp_method});
    }
    // Releases the handle without writing, which is enough for an archive that was only read.
    zip_discard(za);
    return out;
}

// An archive with one entry of the given name; a link entry when link is set.
void craftArchive(const QString& path, const char* name, bool link) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // libzip does not copy the buffer and reads it only in zip_close, so the bytes must still
    // exist then. Static storage ensures that.
    static const char data[] = "target";
    // The length 6 leaves out the terminating zero, and the last 0 tells libzip not to free the
    // buffer.
    zip_source_t* src = zip_source_buffer(za, data, 6, 0);
    const zip_int64_t idx = zip_file_add(za, name, src, 0);
    ASSERT_GE(idx, 0);
    // For a Unix entry the upper 16 bits of the attributes hold the file mode. 0120777 is the
    // symbolic link type 0120000 with permissions 0777, and the entry's data is then the path the
    // link points to.
    if (link) zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    static const char ok[] = "fine";
    // A harmless second entry shows whether an archive with one bad entry is refused as a whole or
    // partly unpacked.
    zip_file_add(za, "good.exp", zip_source_buffer(za, ok, 4, 0), 0);
    // The archive is written to disk only here; until then the entries are just planned.
    ASSERT_EQ(zip_close(za), 0);
}

}  // namespace

TEST(ZipFolder, PacksEveryFileWithAes256DeflateAndCommentAndUnpacksWithThePassword) {
    QTemporaryDir tmp;
    const QString work = tmp.filePath(QStringLiteral("work folder with blanks"));
    ASSERT_TRUE(BUATDIRECTORY(work));
    writeFile(work + "/inbox.exp", QByteArray("\"ID_INBOX\"\r\n\"1\"\r\n").repeated(200));
    writeFile(work + "/sent.exp", "\"ID_SENT\"\r\n");
    QDir().mkpath(work + "/sub");  // sub-folders are not packed
    const QString comment = QStringLiteral("BACKUP Tavo-SMS\r\nline 2");
    const QString target = tmp.filePath(QStringLiteral("Backup one"));  // no extension: ".zip" added
    ZipOutcome z = zipFolder(work, target, QStringLiteral("rahasia"), comment);
    ASSERT_EQ(z.result, 0) << z.error.toStdString();
    const QString zip = target + ".zip";
    const auto list = entries(zip);
    // Two entries, not three: the sub-folder must not show up even as an empty entry.
    ASSERT_EQ(list.size(), 2u);
    for (const EntryInfo& e : list) {
        EXPECT_EQ(e.encryption, ZIP_EM_AES_256) << e.name.toStdString();
        EXPECT_EQ(e.compression, ZIP_CM_DEFLATE);
    }
    EXPECT_EQ(zipComment(zip), comment);

    const QString out = tmp.filePath(QStringLiteral("out"));
    z = unzipToFolder(out, zip, QStringLiteral("rahasia"));
    // The output folder was never created here, so unpacking has to make it.
    ASSERT_EQ(z.result, 0) << z.error.toStdString();
    EXPECT_EQ(readFile(out + "/inbox.exp"), readFile(work + "/inbox.exp"));
    EXPECT_EQ(readFile(out + "/sent.exp"), "\"ID_SENT\"\r\n");

    const QString wrong = tmp.filePath(QStringLiteral("wrong"));
    // A wrong password and a missing one are reported alike: result 3 with the flag set, so the
    // caller can ask again. No half-unpacked file may stay in the target folder.
    z = unzipToFolder(wrong, zip, QStringLiteral("salah"));
    EXPECT_EQ(z.result, 3);
    EXPECT_TRUE(z.wrongPassword);
    z = unzipToFolder(wrong, zip, QString());
    EXPECT_EQ(z.result, 3);
    EXPECT_TRUE(z.wrongPassword);
    EXPECT_TRUE(QDir(wrong).entryList(QDir::Files).isEmpty());
}

TEST(ZipFolder, WithoutPasswordOrCommentWritesAPlainArchiveAndReplacesAnOldOne) {
    QTemporaryDir tmp;
    const QString work = tmp.filePath("w");
    BUATDIRECTORY(work);
    writeFile(work + "/a.exp", "a");
    const QString zip = tmp.filePath("x.zip");
    writeFile(zip, "not a zip, replaced rather than appended to");
    // A password of blanks only counts as none, so the entry below is not encrypted.
    ASSERT_EQ(ZIP_FOLDER(work, zip, QStringLiteral("   "), QString()), 0);
    const auto list = entries(zip);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].encryption, ZIP_EM_NONE);
    EXPECT_EQ(UNZIP_GET_COMMENT(zip), QString());
    EXPECT_EQ(UNZIP_TO_FOLDER(tmp.filePath("o"), zip, QString()), 0);
    EXPECT_EQ(readFile(tmp.filePath("o/a.exp")), "a");
    // An empty folder still gives an archive (with its comment).
    const QString empty = tmp.filePath("empty");
    BUATDIRECTORY(empty);
    // Without entries libzip would normally leave no file behind on closing, so the empty folder
    // is a case of its own.
    ASSERT_EQ(zipFolder(empty, tmp.filePath("e.zip"), QString(), QStringLiteral("c")).result, 0);
    EXPECT_EQ(zipComment(tmp.filePath("e.zip")), QStringLiteral("c"));
}

// Both calls block until the work is done, yet windows must appear meanwhile, so they have to keep
// the event loop running. The timer depends on that loop and notes the title of the modal window
// on top. Nobody presses a button here, so a window that failed to close by itself would hang the
// test.
TEST(ZipFolder, OnTheGuiThreadTheWindowsShowWhileTheWorkRunsAndCloseByThemselves) {
    QTemporaryDir tmp;
    BUATDIRECTORY(tmp.filePath("w"));
    // 20 files of 200000 bytes keep the work going long enough for the 5 ms timer to see each
    // window.
    for (int i = 0; i < 20; ++i) writeFile(tmp.filePath(QStringLiteral("w/t%1.exp").arg(i)), QByteArray(200000, char('a' + i)));
    setMessageMode(MessageMode::Dialog);
    QStringList titles;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) titles << m->windowTitle();
    });
    watch.start(5);
    const std::uint8_t zipped = ZIP_FOLDER(tmp.filePath("w"), tmp.filePath("gui.zip"), QStringLiteral("pw"), QStringLiteral("c"));
    const std::uint8_t unzipped = UNZIP_TO_FOLDER(tmp.filePath("o"), tmp.filePath("gui.zip"), QStringLiteral("pw"));
    watch.stop();
    // The mode is global, so it is set back before later tests show messages.
    setMessageMode(MessageMode::Auto);
    EXPECT_EQ(zipped, 0);
    EXPECT_EQ(unzipped, 0);
    EXPECT_EQ(QDir(tmp.filePath("o")).entryList(QDir::Files).size(), 20);
    EXPECT_TRUE(titles.contains("Compressing....")) << titles.join(",").toStdString();
    EXPECT_TRUE(titles.contains("Extracting.....")) << titles.join(",").toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Two limits apply: writing keeps 1023 of the 1100 characters, and UNZIP_GET_COMMENT returns just
// the first 254 of those, while zipComment returns them all. A missing archive gives an empty
// comment and no error.
TEST(ZipFolder, CommentIsCutTo1023AndReadBackCutTo254) {
    QTemporaryDir tmp;
    BUATDIRECTORY(tmp.filePath("w"));
    writeFile(tmp.filePath("w/a"), "a");
    const QString zip = tmp.filePath("c.zip");
    ASSERT_EQ(zipFolder(tmp.filePath("w"), zip, QString(), QString(1100, u'k') + "   ").result, 0);
    EXPECT_EQ(zipComment(zip).size(), 1023);
    EXPECT_EQ(UNZIP_GET_COMMENT(zip).size(), 254);
    EXPECT_EQ(UNZIP_GET_COMMENT(tmp.filePath("missing.zip")), QString());
}

TEST(ZipFolder, FailuresAndCancelLeaveNoArchive) {
    QTemporaryDir tmp;
    BUATDIRECTORY(tmp.filePath("w"));
    writeFile(tmp.filePath("w/a"), QByteArray(1 << 20, 'x'));
    // Target folder missing.
    ZipOutcome z = zipFolder(tmp.filePath("w"), tmp.filePath("nofolder/x.zip"), QString(), QString());
    EXPECT_EQ(z.result, 3);
    EXPECT_FALSE(z.error.isEmpty());
    // Cancelled.
    std::atomic<bool> cancel{true};
    ZipProgress p;
    p.cancel = &cancel;
    z = zipFolder(tmp.filePath("w"), tmp.filePath("x.zip"), QString(), QString(), p);
    EXPECT_EQ(z.result, 3);
    EXPECT_TRUE(z.cancelled);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("x.zip")));
    // Counts every file beside the work folder, so a partly written archive under another name
    // would be noticed too.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 0);
    // Not an archive.
    writeFile(tmp.filePath("bad.zip"), "garbage");
    // A file that is no archive gives the same result 3 as the other failures.
    EXPECT_EQ(unzipToFolder(tmp.filePath("o"), tmp.filePath("bad.zip"), QString()).result, 3);
}

// Covers climbing out with "..", an absolute path, a path that goes down before it climbs out, and
// a symbolic link. One such entry makes the whole archive fail with result 3.
TEST(ZipFolder, UnzipRefusesEntriesLeavingTheFolderAndLinks) {
    struct Case {
        const char* name;
        bool link;
    };
    for (const Case& c : {Case{"../evil.exp", false}, Case{"/tmp/evil.exp", false}, Case{"a/../../evil", false},
                          Case{"link.exp", true}}) {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("bad.zip");
        craftArchive(zip, c.name, c.link);
        // Two levels deep, so "../evil.exp" would land in "out", still inside the temporary folder
        // where the check below can look for it.
        const QString out = tmp.filePath("out/inner");
        const ZipOutcome z = unzipToFolder(out, zip, QString());
        EXPECT_EQ(z.result, 3) << c.name;
        EXPECT_FALSE(QFileInfo::exists(out + "/good.exp")) << c.name;  // nothing extracted
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("out/evil.exp"))) << c.name;
    }
}

TEST(ZipFolder, HapusDirectoryRemovesFilesButRefusesUnsafePathsAndFollowsNoLink) {
    QTemporaryDir tmp;
    const QString keep = tmp.filePath("keep");
    BUATDIRECTORY(keep);
    writeFile(keep + "/precious", "p");
    const QString work = tmp.filePath("work");
    BUATDIRECTORY(work);
    writeFile(work + "/a.exp", "a");
    // Hidden files are left out of ordinary listings, and a folder still holding one could not be
    // removed.
    writeFile(work + "/.hidden", "h");
    // Both links point outside the work folder. They must be removed as links, leaving the folder
    // and file behind them untouched.
    QFile::link(keep, work + "/linkdir");
    QFile::link(keep + "/precious", work + "/linkfile");
    EXPECT_TRUE(HAPUSDIRECTORY(work));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(readFile(keep + "/precious"), "p");

    // Empty, blank and relative paths name no definite folder, and "/tmp/.." looks like a deeper
    // path but resolves to the root, so it is refused like "/" itself.
    for (const QString& bad : {QString(), QStringLiteral("   "), QStringLiteral("relative/dir"), QStringLiteral("/"),
                               QStringLiteral("/tmp/..")}) {
        EXPECT_FALSE(HAPUSDIRECTORY(bad)) << bad.toStdString();
    }
    QFile::link(keep, tmp.filePath("alias"));
    // The path is itself a link to a folder, and deleting through it would empty the folder it
    // points to.
    EXPECT_FALSE(HAPUSDIRECTORY(tmp.filePath("alias")));
    EXPECT_EQ(readFile(keep + "/precious"), "p");
    // A folder with a sub-folder stays.
    BUATDIRECTORY(tmp.filePath("deep/sub"));
    // Only a flat folder is removed; a sub-folder makes the call fail and remains.
    EXPECT_FALSE(HAPUSDIRECTORY(tmp.filePath("deep")));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("deep/sub")));
}

TEST(RegionAndLanguage, DiallingPrefixOfTheLocale) {
    // The locale is chosen through the environment of the whole process, so both variables are
    // saved here and put back before the test can skip.
    const QByteArray saved = qgetenv("LC_ALL");
    const QByteArray savedPath = qgetenv("LOCPATH");
    // The "C" locale belongs to no country, so there is no prefix to return.
    qputenv("LC_ALL", "C");
    EXPECT_EQ(GET_REGION_AND_LANGUAGE(), QString());
    // Locales compiled for the test when the system has the tool and their sources.
    QTemporaryDir tmp;
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    bool compiled = !localedef.isEmpty();
    for (const char* name : {"en_US", "id_ID"}) {
        if (!compiled) break;
        // localedef returns 1 when it wrote the locale but had warnings, so 1 is accepted as well.
        // The check that the output exists then confirms it. The first failure ends the loop and
        // turns off the checks below.
        compiled = QProcess::execute(localedef, {QStringLiteral("-i"), QString::fromLatin1(name), QStringLiteral("-f"),
                                                 QStringLiteral("UTF-8"), tmp.filePath(QString::fromLatin1(name) + ".UTF-8")}) <= 1 &&
                   QFileInfo::exists(tmp.filePath(QString::fromLatin1(name) + ".UTF-8"));
    }
    if (compiled) {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler glibcKeepsTheLocalePath;  // glibc keeps LOCPATH's copy for good
#endif
        // Makes glibc look for locales in the temporary folder, so the test does not depend on
        // those installed on the machine.
        qputenv("LOCPATH", tmp.path().toLocal8Bit());
        qputenv("LC_ALL", "en_US.UTF-8");
        EXPECT_EQ(GET_REGION_AND_LANGUAGE(), QStringLiteral("1"));
        qputenv("LC_ALL", "id_ID.UTF-8");
        EXPECT_EQ(GET_REGION_AND_LANGUAGE(), QStringLiteral("62"));
    }
    qputenv("LC_ALL", saved);
    if (savedPath.isEmpty()) qunsetenv("LOCPATH");
    else qputenv("LOCPATH", savedPath);
    // An unset variable was read as empty, and setting it to empty is not the same as unsetting
    // it, so it is removed again.
    if (saved.isEmpty()) qunsetenv("LC_ALL");
    // Skips only now, after the "C" check has run and the environment is restored.
    if (!compiled) GTEST_SKIP() << "no locales to compile";
}
