// The prefix and operator settings driven as a user would, and the prefixes as the
// dispatcher and the operator lookups read them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "common/db.h"
#include "common/glo.h"
#include "common/glo_modem.h"
#include "common/glo_settings.h"
#include "database/modem_choice.h"
#include "database/settings_store.h"
#include "modem/dispatcher.h"
#include "smssettings/windows/prefix_window.h"
#include "tests/support/schema_db_test.h"
#include "utility/vum.h"

namespace tavo::harlok {
namespace {

// One message box as the window asked for it. The button captions come in a single string,
// separated by "|".
struct Box {
    QString message;
    QString buttons;
};

// Gives each test an empty prefix list and three known operators, and records every message box.
// The tests click the window's real buttons and then compare the lists, the tables and the
// globals.
class Prefixes : public test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // statements below would run on a database that was not prepared.
        if (HasFatalFailure()) return;
        // The country prefix takes part in the normalisation: a typed 0878901 is stored as
        // +62878901.
        glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        // Rows already in the tables would upset the exact list contents and counts compared
        // below.
        dbExec(QStringLiteral("delete from prefix_area"));
        dbExec(QStringLiteral("delete from operator"));
        dbExec(QStringLiteral("insert into operator (mobile_country_code, nama_operator, ussd_cek_pulsa) values "
                              "('51010', 'Telkomsel', '*888#'), ('51011', 'XL', '*123#'), ('51021', 'Indosat', '*555#')"));
        // The answer is read through this at the time of each box, so a test can change it between
        // two clicks.
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString& b) {
            boxes.push_back({m, b});
            return answer;
        });
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        // The tests change these filter switches, and as globals they would carry over into the
        // next test.
        glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
        glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.set(QStringLiteral("1"));
        SchemaDbTest::TearDown();
    }
    // Fills in the form and saves as a user would. An operator name not in the box gives index -1,
    // which is the same as choosing none.
    static void addPrefix(PrefixWindow& w, const QString& typed, const QString& operatorName) {
        w.prefixField()->setText(typed);
        w.operatorBox()->setCurrentIndex(w.operatorBox()->findText(operatorName));
        w.savePrefixButton()->click();
    }
    // Gives an empty text when the prefix is not stored, which the tests use to prove a deletion.
    static QString storedCode(const QString& prefix) {
        return dbScalar(QStringLiteral("select mobile_country_code from prefix_area where prefix_nomor = ?"), {prefix}).toString();
    }
    // Returns one column of the top-level rows in the order shown, so comparing it also checks the
    // sorting.
    static QStringList listed(QTreeWidget* t, int column) {
        QStringList v;
        for (int i = 0; i < t->topLevelItemCount(); ++i) v << t->topLevelItem(i)->text(column);
        return v;
    }
    // The empty case is handled apart because back() on an empty vector is undefined.
    QString lastMessage() const { return boxes.empty() ? QString() : boxes.back().message; }

    std::vector<Box> boxes;
    // The number of the button that counts as pressed, starting at 1. The default takes the first
    // one.
    int answer = 1;
};

TEST_F(Prefixes, TypedPrefixesAreStoredAsTheNormalisationLeavesThem) {
    PrefixWindow w;
    // A short 0852 stays as typed, while the longer 0878901 gets +62 in place of its 0.
    // 0812345678901 becomes +62812345678901 and is then cut to 12 characters, +62812345678. An
    // entry that already starts with +62 is kept.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"0852", "0852"}, {"0878901", "+62878901"}, {"0812345678901", "+62812345678"}, {"+62856", "+62856"}};
    for (const auto& c : cases) {
        addPrefix(w, QLatin1String(c.typed), QStringLiteral("Telkomsel"));
        EXPECT_EQ(storedCode(QLatin1String(c.stored)), QStringLiteral("51010")) << c.typed;
        // Saving empties the field, ready for the next prefix.
        EXPECT_EQ(w.prefixField()->text(), QString());
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(listed(w.prefixList(), 0).size(), 4);

    // A prefix already listed: the message, nothing changed.
    addPrefix(w, QStringLiteral("0852"), QStringLiteral("XL"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Prefix sudah terdapat dalam daftar."));
    EXPECT_EQ(storedCode(QStringLiteral("0852")), QStringLiteral("51010"));
    // The window stays open while the language changes: the text is chosen when the message is
    // shown.
    glo::BAHASA.set(glo::BAHASA_INGGRIS);
    addPrefix(w, QStringLiteral("0852"), QStringLiteral("XL"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Prefix already in the list."));
    w.prefixField()->setText(QStringLiteral("0857"));
    w.operatorBox()->setCurrentIndex(-1);
    w.savePrefixButton()->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("Please select Carrier first."));

    // Change mode: the operator of a listed prefix; then delete without a question.
    const size_t shown = boxes.size();
    ASSERT_TRUE(w.selectPrefix(QStringLiteral("0852")));
    w.editPrefixButton()->click();
    EXPECT_EQ(w.prefixMode(), 2);
    // The prefix identifies the row being changed, so only its operator can be edited.
    EXPECT_FALSE(w.prefixField()->isEnabled());
    EXPECT_EQ(w.operatorBox()->currentText(), QStringLiteral("Telkomsel"));
    w.operatorBox()->setCurrentIndex(w.operatorBox()->findText(QStringLiteral("XL")));
    w.savePrefixButton()->click();
    EXPECT_EQ(storedCode(QStringLiteral("0852")), QStringLiteral("51011"));
    // A successful save returns the form from change mode to adding.
    EXPECT_EQ(w.prefixMode(), 1);
    ASSERT_TRUE(w.selectPrefix(QStringLiteral("+62856")));
    w.deletePrefixButton()->click();
    EXPECT_EQ(storedCode(QStringLiteral("+62856")), QString());
    EXPECT_EQ(boxes.size(), shown);
    // Saving with an empty entry does nothing at all.
    w.savePrefixButton()->click();
    EXPECT_EQ(boxes.size(), shown);
}

TEST_F(Prefixes, SwitchesAreStoredAtOnceWithTheirGlobals) {
    PrefixWindow w;
    // These are the states the window shows before anything has been clicked.
    EXPECT_FALSE(w.activeBox()->isChecked());
    EXPECT_TRUE(w.keepSendingRadio()->isChecked());
    w.activeBox()->click();
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("AKTFPREFIX")), QStringLiteral("Y"));
    EXPECT_EQ(glo::AKTIFKAN_FILTER_PREFIX.get(), QStringLiteral("Y"));
    w.holdRadio()->click();
    // Holding is stored as "0". The setting and the global must agree, because the dispatcher test
    // below sets the global directly and the window reads no button of its own to save.
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("FPREFIXLINOP")), QStringLiteral("0"));
    EXPECT_EQ(glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.get(), QStringLiteral("0"));
    w.activeBox()->click();
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("AKTFPREFIX")), QStringLiteral("T"));
    EXPECT_EQ(glo::AKTIFKAN_FILTER_PREFIX.get(), QStringLiteral("T"));
}

TEST_F(Prefixes, OperatorsAreAddedEditedAndDeletedAfterTheQuestion) {
    // This prefix belongs to the operator that is renamed and deleted below, so the effect on the
    // prefix list can be followed.
    dbExec(QStringLiteral("insert into prefix_area (prefix_nomor, mobile_country_code) values ('0852', '51010')"));
    PrefixWindow w;
    // The list is sorted by name; by code, Indosat with 51021 would come last.
    EXPECT_EQ(listed(w.operatorList(), 0), (QStringList{"Indosat", "Telkomsel", "XL"}));
    // Refusals of the form.
    w.addOperatorButton()->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("Nama Operator mohon diisi."));
    w.nameField()->setText(QStringLiteral("Tri"));
    w.addOperatorButton()->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("Kode Operator (Mobile Country Code) mohon diisi."));
    w.codeField()->setText(QStringLiteral("51089"));
    w.ussdField()->setText(QStringLiteral("*111#"));
    w.addOperatorButton()->click();
    EXPECT_EQ(dbScalar(QStringLiteral("select nama_operator from operator where mobile_country_code = '51089'")).toString(),
              QStringLiteral("Tri"));
    EXPECT_TRUE(listed(w.operatorList(), 1).contains(QStringLiteral("51089")));
    // Edit: the form takes the row; a new name updates the row.
    ASSERT_TRUE(w.selectOperator(QStringLiteral("51010")));
    w.editOperatorButton()->click();
    EXPECT_EQ(w.nameField()->text(), QStringLiteral("Telkomsel"));
    w.nameField()->setText(QStringLiteral("Telkomsel Baru"));
    // The add button also saves an edit: after the edit button it updates the row of 51010.
    w.addOperatorButton()->click();
    EXPECT_EQ(dbScalar(QStringLiteral("select nama_operator from operator where mobile_country_code = '51010'")).toString(),
              QStringLiteral("Telkomsel Baru"));
    // The prefix list shows the operator's name found through the code, so a rename appears there
    // without touching the prefix.
    EXPECT_EQ(listed(w.prefixList(), 1), QStringList{"Telkomsel Baru"});

    // Delete: "Tidak" keeps it; "Ya" deletes it and its prefixes show no operator.
    ASSERT_TRUE(w.selectOperator(QStringLiteral("51010")));
    // Of the two buttons "&Ya|&Tidak", 2 stands for "Tidak" and 1 for "Ya".
    answer = 2;
    w.deleteOperatorButton()->click();
    EXPECT_EQ(boxes.back().buttons, QStringLiteral("&Ya|&Tidak"));
    EXPECT_TRUE(boxes.back().message.startsWith(QStringLiteral("Mobile Country Code(MCC) merupakan referensi")));
    EXPECT_TRUE(listed(w.operatorList(), 1).contains(QStringLiteral("51010")));
    answer = 1;
    w.deleteOperatorButton()->click();
    EXPECT_FALSE(listed(w.operatorList(), 1).contains(QStringLiteral("51010")));
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from operator where mobile_country_code = '51010'")).toInt(), 0);
    // Deleting the operator does not delete its prefixes: the row keeps code 51010, and the list
    // has no name left to show for it.
    EXPECT_EQ(storedCode(QStringLiteral("0852")), QStringLiteral("51010"));
    EXPECT_EQ(listed(w.prefixList(), 1), QStringList{QString()});
}

TEST_F(Prefixes, AFailedOperatorDeleteKeepsItsRowListed) {
    PrefixWindow w;
    ASSERT_TRUE(w.selectOperator(QStringLiteral("51011")));
    // With the table renamed the delete statement fails, although the default answer 1 confirms
    // the question. The name is put back before the checks, since the count below needs the table.
    ASSERT_TRUE(dbExec(QStringLiteral("rename table operator to operator_away")));
    w.deleteOperatorButton()->click();
    ASSERT_TRUE(dbExec(QStringLiteral("rename table operator_away to operator")));
    // The row may leave the list only after the database has deleted it.
    EXPECT_TRUE(listed(w.operatorList(), 1).contains(QStringLiteral("51011")));
    EXPECT_EQ(dbScalar(QStringLiteral("select count(*) from operator where mobile_country_code = '51011'")).toInt(), 1);
}

TEST_F(Prefixes, APrefixKeptAsTypedMatchesNumbersInTheStoredForm) {
    // One prefix is stored with a leading 0 and one with 62 but no plus sign. Both have to match
    // numbers written with +62, so 0852 covers +62852 and 62811 covers +62811.
    dbExec(QStringLiteral("insert into prefix_area (prefix_nomor, mobile_country_code) values ('0852', '51010'), "
                          "('62811', '51011')"));
    EXPECT_EQ(GET_NAMA_OPERATOR_BY_HP(QStringLiteral("+628521234567")), QStringLiteral("Telkomsel"));
    EXPECT_EQ(GET_NAMA_OPERATOR_BY_HP(QStringLiteral("+628111234567")), QStringLiteral("XL"));

    // An automatic outbox row goes to the modem of the prefix's operator.
    resetModemState();
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));
    // With "0" a message may not go out over another operator's modem.
    glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.set(QStringLiteral("0"));
    for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
    // Only these two modems are given a role, no error and automatic sending, so the dispatcher
    // has just them to choose from.
    for (int n : {1, 2}) {
        glo::FILTER_MODEM[n].set(QStringLiteral("2"));
        glo::ERRORCODE[n].set({});
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 1;
    }
    // Modem 1 is on the wrong network on purpose: taking simply the first free modem would fail
    // the test.
    glo::MODEM_NETWORK[1].set(QStringLiteral("51011"));
    glo::MODEM_NETWORK[2].set(QStringLiteral("51010"));
    DbQuery q;
    ASSERT_TRUE(q.exec(QStringLiteral("insert into outbox (tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, "
                                      "id_hardware, id_referensi, flag_referensi, flag_flash, ikon) values (now(), "
                                      "'+628521234567', 't', 0, 0, 9901, 0, '', '', '')")))
        << q.error().toStdString();
    // The id of the new row is what the dispatcher should place in the chosen modem's queue.
    const long id = q.lastInsertId().toLongLong();
    kiz::setDispatcherTiming({10, 0, 0});
    kiz::Proses_Cek_Outbox();
    // The row must sit in the first place of modem 2, whose network 51010 is the code of prefix
    // 0852. Modem 1 keeps 0, an empty place.
    EXPECT_EQ(ARR_MODEM_OUTBOX(2, 1), id);
    EXPECT_EQ(ARR_MODEM_OUTBOX(1, 1), 0);
    // Clears the queued row and the roles, which would otherwise reach the tests that follow.
    resetModemState();
    for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
}

}  // namespace
}  // namespace tavo::harlok
