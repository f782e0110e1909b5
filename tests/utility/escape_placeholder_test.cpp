/*
 * Pins down two kinds of text handling that need no database: three ways of treating quotes for
 * SQL text, and the filling of <PLACEHOLDER> marks in a message. The placeholder tests mostly hand
 * fillPlaceholders a contact, a city, a province and ten field captions directly, so that each
 * result depends on these arguments alone. They fix which names match, that inserted values are
 * not read again, and where a long result is cut.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

#include "utility/vum.h"

namespace tavo {
namespace {

TEST(SqlEscapeTest, Escapers) {
    EXPECT_EQ(PARSER_PETIK1_BACKSLASH(QStringLiteral("it's a\\b")), QStringLiteral("it\\'s a\\\\b"));
    // The backslash added before a quote is not doubled again.
    EXPECT_EQ(PARSER_PETIK1_BACKSLASH(QStringLiteral("\\'")), QStringLiteral("\\\\\\'"));
    // This variant doubles the quote instead of putting a backslash before it. A pair already in
    // the text is not taken as escaped: two quotes become four.
    EXPECT_EQ(PARSER_PETIK1_BACKSLASH_254(QStringLiteral("O'Neil")), QStringLiteral("O''Neil"));
    EXPECT_EQ(PARSER_PETIK1_BACKSLASH_254(QStringLiteral("''")), QStringLiteral("''''"));
    EXPECT_EQ(PARSER_PETIK1_GANTI_BACKTICK(QStringLiteral("it's 'x'")), QStringLiteral("it`s `x`"));
    // A NUL must not end the text early, and the emoji, two UTF-16 units, must come through whole
    // behind the escaped quote.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("'\U0001F600");
    EXPECT_EQ(PARSER_PETIK1_BACKSLASH(nul), QStringLiteral("a") + QChar(0) + QStringLiteral("\\'\U0001F600"));
}

KONTAK sampleContact() {
    KONTAK k;
    // The outer blanks are deliberate: the tests expect plain Budi, which shows that values are
    // trimmed when filled in.
    k.NAMA_KONTAK = QStringLiteral("  Budi  ");
    k.SAPAAN = QStringLiteral("Bapak");
    k.ALAMAT_KONTAK = QStringLiteral("Jl. Merdeka 1");
    k.KODEPOS = QStringLiteral("12345");
    k.NO_HANDPHONE = QStringLiteral("+6281234567890");
    k.AGAMA = QStringLiteral("Islam");
    k.JK = QStringLiteral("L");
    k.TGL_LAHIR = QDate(1980, 3, 7);
    k.KETERANGAN = QStringLiteral("catatan");
    k.FIELD1 = QStringLiteral("catur");
    k.FIELD2 = QStringLiteral("PT Maju");
    k.FIELD10 = QStringLiteral("sepuluh");
    return k;
}

// Entry i - 1 is the caption of FIELDi, so these defaults make <FIELD 1> stand for FIELD1 and
// <FIELD 10> for FIELD10.
QStringList defaultCaptions() {
    QStringList c;
    for (int i = 1; i <= 10; ++i) c << QStringLiteral("Field %1").arg(i);
    return c;
}

TEST(PlaceholderTest, EveryPlaceholderInBothLanguages) {
    const KONTAK k = sampleContact();
    // Besides the Indonesian and English names, the rows cover an empty field (<FIELD 3>
    // vanishes), lower case and an unclosed bracket (both stay as typed), and a name used twice.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<SAPAAN> <NAMA>", "Bapak Budi"},
        {"<GREETING> <NAME>", "Bapak Budi"},
        {"<ALAMAT>|<ADDRESS>|<KODEPOS>|<ZIP>", "Jl. Merdeka 1|Jl. Merdeka 1|12345|12345"},
        {"<NOMORHP>|<PHONENUMBER>|<AGAMA>|<RELIGION>", "+6281234567890|+6281234567890|Islam|Islam"},
        {"<JK>|<GENDER>|<TGLLAHIR>|<BIRTHDATE>", "L|L|07-03-1980|07-03-1980"},
        {"<KOTA>|<CITY>|<PROPINSI>|<PROVINCE>", "Bandung|Bandung|Jawa Barat|Jawa Barat"},
        {"<KETERANGAN>|<DESCRIPTION>", "catatan|catatan"},
        {"<FIELD 1>|<FIELD 2>|<FIELD 10>|<FIELD 3>", "catur|PT Maju|sepuluh|"},
        {"<nama> <Nama> <NAMA", "<nama> <Nama> <NAMA"},
        {"Halo <NAMA>, <NAMA>!", "Halo Budi, Budi!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillPlaceholders(QString::fromUtf8(c.text), k, QStringLiteral("Bandung"), QStringLiteral("Jawa Barat"),
                                   defaultCaptions()),
                  QString::fromUtf8(c.expected))
            << c.text;
}

// The marks must disappear rather than stay visible in a message, and an unset birth date must
// give no text at all.
TEST(PlaceholderTest, UnknownContactEmptiesEveryPlaceholder) {
    EXPECT_EQ(fillPlaceholders(QStringLiteral("[<NAMA>][<KOTA>][<PROPINSI>][<TGLLAHIR>][<FIELD 1>]"), KONTAK{}, {}, {},
                               defaultCaptions()),
              QStringLiteral("[][][][][]"));
}

TEST(PlaceholderTest, CaptionsAreUpperCaseAndExact) {
    KONTAK k = sampleContact();
    QStringList captions = defaultCaptions();
    // Captions are trimmed and upper-cased before matching, so " Hobi " answers to <HOBI> and not
    // to <hobi>. Once renamed, <FIELD 1> is an unknown name and stays. The empty third caption
    // must not turn <> into a placeholder.
    captions[0] = QStringLiteral(" Hobi ");
    captions[1] = QStringLiteral("Kantor");
    captions[2] = QString();
    EXPECT_EQ(fillPlaceholders(QStringLiteral("<HOBI>/<KANTOR>/<hobi>/<FIELD 1>/<>"), k, {}, {}, captions),
              QStringLiteral("catur/PT Maju/<hobi>/<FIELD 1>/<>"));
}

// The template is scanned once and inserted values are copied as they are. Expanding <NAMA> inside
// the name itself would otherwise never finish.
TEST(PlaceholderTest, PlaceholdersInsideValuesAreNeverExpanded) {
    KONTAK k = sampleContact();
    k.NAMA_KONTAK = QStringLiteral("<NAMA> dan <KOTA>");
    EXPECT_EQ(fillPlaceholders(QStringLiteral("Hai <NAMA>"), k, QStringLiteral("Bogor"), {}, defaultCaptions()),
              QStringLiteral("Hai <NAMA> dan <KOTA>"));
    // A registered name of placeholders cannot blow a one-line answer up.
    k.NAMA_KONTAK = QStringLiteral("<ALAMAT><ALAMAT><ALAMAT><ALAMAT>");
    // With repeated expansion the four <ALAMAT> marks alone would grow to 200 characters. The
    // field and the city carry marks too, so that each source of values is covered.
    k.ALAMAT_KONTAK = QString(50, u'j');
    k.FIELD1 = QStringLiteral("<NAMA><FIELD 2>");
    EXPECT_EQ(fillPlaceholders(QStringLiteral("Terima kasih <NAMA> (<FIELD 1>) <KOTA>"), k, QStringLiteral("<NAMA>"), {},
                               defaultCaptions()),
              QStringLiteral("Terima kasih <ALAMAT><ALAMAT><ALAMAT><ALAMAT> (<NAMA><FIELD 2>) <NAMA>"));
}

TEST(PlaceholderTest, HostileValuesStayPlainText) {
    KONTAK k;
    k.NAMA_KONTAK = QStringLiteral("\\'; drop table kontak; -- ") + QChar(0) + QStringLiteral("\U0001F600");
    // The value has no outer blanks, so trimmed() leaves it whole: quote, backslash, NUL and emoji
    // all arrive unescaped.
    EXPECT_EQ(fillPlaceholders(QStringLiteral("<NAMA>"), k, {}, {}, defaultCaptions()), k.NAMA_KONTAK.trimmed());
}

TEST(PlaceholderTest, ResultIsCutAt1600WithoutSplittingACharacter) {
    KONTAK k;
    k.NAMA_KONTAK = QString(50, u'x');
    // The filled text would be 1590 + 50 = 1640 units long, so ten of the fifty x remain. In the
    // emoji case 1590 + 9 = 1599 units are used and the pair would need units 1600 and 1601, so
    // the result ends at 1599.
    const QString text = QString(1590, u'a') + QStringLiteral("<NAMA>");
    const QString out = fillPlaceholders(text, k, {}, {}, defaultCaptions());
    EXPECT_EQ(out.size(), 1600);
    EXPECT_EQ(out, QString(1590, u'a') + QString(10, u'x'));

    // An emoji whose halves would straddle the limit is dropped whole.
    k.NAMA_KONTAK = QString(9, u'x') + QStringLiteral("\U0001F600");
    const QString cut = fillPlaceholders(text, k, {}, {}, defaultCaptions());
    EXPECT_EQ(cut, QString(1590, u'a') + QString(9, u'x'));

    // The limit also holds when nothing is replaced, here for 2000 opening brackets without a
    // name.
    const QString huge = fillPlaceholders(QString(2000, u'<'), k, {}, {}, defaultCaptions());
    EXPECT_EQ(huge.size(), 1600);
}

TEST(PlaceholderTest, TextWithoutAngleBracketIsUnchanged) {
    EXPECT_EQ(PARSER_KEYWORDS(QStringLiteral("+62812"), QStringLiteral("Halo semua 'x' \\")),
              QStringLiteral("Halo semua 'x' \\"));
}

}  // namespace
}  // namespace tavo
