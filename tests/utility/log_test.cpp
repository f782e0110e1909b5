/*
 * Checks what reaches the log file, the message box, the in-memory program log and the language
 * lookup. The LogTest fixture points the process-wide log path at a temporary folder and stops the
 * clock, so that whole lines can be compared exactly. Tests write through the public functions and
 * read the file back with lines(). The language test stands apart and uses a small key file of its
 * own.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/clock.h"
#include "common/glo_log.h"
#include "common/glo_paths.h"
#include "utility/vum.h"
#include "utility/windows/popup_tray.h"

namespace tavo {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        glo::LOG.set(dir_.filePath("log.txt"));
        setMessageMode(MessageMode::Headless);
        // With the clock stopped each line starts with "16-12-2024 14:05:33" and two blanks, 21
        // characters in all; the tests below use mid(21) to reach the message.
        clock::setFixed(QDateTime(QDate(2024, 12, 16), QTime(14, 5, 33)));
    }
    // Clock and log path are shared by the whole process, so they must not keep pointing at this
    // test's values once its folder is gone.
    void TearDown() override {
        clock::reset();
        glo::LOG.set({});
    }
    QStringList lines() const {
        QFile f(dir_.filePath("log.txt"));
        // A log that was never created reads as no lines, which lets a test assert that nothing
        // was written. Skipping empty parts drops the piece after the last newline.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir dir_;
};

TEST_F(LogTest, LineHasDateTimeAndMessageInFixedFields) {
    WRITE_LOG(QStringLiteral("Update_Konfigurasi_Tavo Error"));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines()[0], QStringLiteral("16-12-2024 14:05:33  Update_Konfigurasi_Tavo Error"));
    struct stat st {};
    ASSERT_EQ(::stat(dir_.filePath("log.txt").toLocal8Bit().constData(), &st), 0);
    // Just the owner may read or write the log, which can hold numbers and message texts.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// An incoming SMS shown without a display and an outbox number reach the log: neither can
// forge a line or send escape codes to a terminal.
TEST_F(LogTest, ControlCharactersOfLoggedValuesAreEscaped) {
    // The text imitates a complete log line after a line break, then adds terminal escapes. 0x9b
    // is the one-character form of ESC [ and is escaped as well.
    const QString sms = QStringLiteral("Halo\r\n16-12-2024 14:05:33  Tavo-SMS ended\x1b[2J\x07") + QChar(0x9b) +
                        QStringLiteral("31m\tok");
    POPUP_TRAY(QStringLiteral("SMS dari +62811"), sms, QStringLiteral("1"));
    WRITE_LOG(QStringLiteral("Gagal kirim sms ke ") + QStringLiteral("0811\n0812") + QStringLiteral(". ErrCode = 1"));
    WRITE_LOGEX(QStringLiteral("Auto_Respond Error. "), QStringLiteral("Pesan SMS Masuk : a\rb"), {}, 0);
    const QStringList l = lines();
    // The pop-up and WRITE_LOG give one line each, WRITE_LOGEX two: its title and its message. The
    // empty statement gives none.
    ASSERT_EQ(l.size(), 4) << l.join(u'|').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("16-12-2024 14:05:33  Pop-up: SMS dari +62811 - Halo\\r\\n16-12-2024 14:05:33  "
                                   "Tavo-SMS ended\\x1b[2J\\x07\\x9b31m\\tok"));
    EXPECT_EQ(l[1], QStringLiteral("16-12-2024 14:05:33  Gagal kirim sms ke 0811\\n0812. ErrCode = 1"));
    EXPECT_EQ(l[3], QStringLiteral("16-12-2024 14:05:33  Pesan SMS Masuk : a\\rb"));
    QFile f(dir_.filePath("log.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // This looks at bytes, so it would accept 0x9b, which UTF-8 stores as C2 9B; the comparison of
    // l[0] above covers that character.
    for (char c : raw) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    EXPECT_FALSE(raw.contains('\r'));
}

TEST_F(LogTest, LongMessageIsCutAndMessageIsNotTrimmed) {
    WRITE_LOG(QString(12000, 'x'));
    WRITE_LOG(QStringLiteral("  padded  "));
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 2);
    // 12000 characters are cut to 10000, and the limit counts the message without its 21-character
    // prefix.
    EXPECT_EQ(l[0].size(), 21 + 10000);
    EXPECT_EQ(l[1].mid(21), QStringLiteral("  padded  "));
}

TEST_F(LogTest, LogExWritesOnlyNonBlankMessagesTrimmed) {
    // Blank parts leave no line, so this call adds nothing. The next adds one and the last adds
    // three, in the order title, message, statement, which makes four.
    WRITE_LOGEX(QString(), QStringLiteral("   "), QString(), 0);
    EXPECT_TRUE(lines().isEmpty());
    WRITE_LOGEX(QString(), QString(), QStringLiteral("  select 1  "), 0);
    WRITE_LOGEX(QStringLiteral("Proc Error"), QStringLiteral("driver"), QStringLiteral("sql"), 0);
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0].mid(21), QStringLiteral("select 1"));
    EXPECT_EQ(l[1].mid(21), QStringLiteral("Proc Error"));
    EXPECT_EQ(l[3].mid(21), QStringLiteral("sql"));
}

TEST_F(LogTest, LogExShowReachesTheMessageBoxWithTheDriverMessage) {
    QString shown;
    // The sink refers to the local variable shown, so it has to be removed before the test
    // returns.
    setHeadlessMessageSink([&](const QString&, const QString& m) { shown = m; });
    WRITE_LOGEX(QStringLiteral("A Error"), QStringLiteral(" driver says no "), QString(), 1);
    setHeadlessMessageSink(nullptr);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Maaf, Tavo-SMS mengalami error.\r\n")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Pesan : \r\n\r\ndriver says no")));
}

TEST_F(LogTest, ProgramLogQueueTrimsAndCuts) {
    // The queue is shared by the process; entries of earlier tests would upset the count and the
    // indexes below.
    glo::QLOGPROGRAM.set({});
    WRITE_LOG_PROGRAM(QStringLiteral("  modem 3 connected  "), 3);
    WRITE_LOG_PROGRAM(QString(2000, 'y'), 0);
    const auto q = glo::QLOGPROGRAM.get();
    ASSERT_EQ(q.size(), 2u);
    // Unlike WRITE_LOG, the queue stores its text trimmed, and its limit is 1024 characters.
    EXPECT_EQ(q[0].TEXT, QStringLiteral("modem 3 connected"));
    EXPECT_EQ(q[0].MODEM, 3);
    EXPECT_EQ(q[0].DAY, QDate(2024, 12, 16));
    EXPECT_EQ(q[1].TEXT.size(), 1024);
}

TEST(LanguageTest, ReadsKeyOrReturnsDefault) {
    QTemporaryDir dir;
    QFile f(dir.filePath("EN.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Umum]\nSimpan=&Save\n[Lain]\nPanjang=" + QByteArray(300, 'z') + "\n");
    // Closing flushes the buffered text to disk before GL opens the file by its path.
    f.close();
    glo::FILE_BAHASA.set(dir.filePath("EN.dat"));
    EXPECT_EQ(GL("Umum", "Simpan", "x"), QStringLiteral("&Save"));
    // Section and key match in any letter case. A missing key returns the default untouched,
    // blanks included, while a found value is cut, here from 300 to 254 characters.
    EXPECT_EQ(GL("umum", "simpan", "x"), QStringLiteral("&Save"));
    EXPECT_EQ(GL("Umum", "Tidak ada", " keep  me "), QStringLiteral(" keep  me "));
    EXPECT_EQ(GL("Lain", "Panjang", "").size(), 254);
    glo::FILE_BAHASA.set(dir.filePath("missing.dat"));
    EXPECT_EQ(GL("Umum", "Simpan", "default"), QStringLiteral("default"));
}

}  // namespace
}  // namespace tavo
