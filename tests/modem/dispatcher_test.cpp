// The dispatcher's choice of outbox ids for the modem slots.
#include "tests/modem/engine_fixture.h"

using namespace tavo;
using namespace tavo::test;

namespace {

// Runs single passes of the dispatcher over a test database and checks which outbox ids end up in
// the three slots of each modem. A test makes some modems ready, inserts outbox rows, calls
// Proses_Cek_Outbox and reads the slots back. A row's id_hardware either names one modem or, with
// 9901, leaves the choice to the dispatcher. Slots and outbox rows outlive a pass, so tests with
// several passes either build on what the last one left or clear it first.
class modem_dispatcher : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before the database is used.
        if (HasFatalFailure()) return;
        resetModemState();
        kiz::setDispatcherTiming({10, 0, 0});
        // Both prefix filters start switched off; tests about routing by operator turn them on
        // with Y.
        glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("T"));
        glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.set(QStringLiteral("T"));
        // With role 0 everywhere, a pass serves only the modems a test has passed to ready().
        for (int n = 1; n <= glo::MAX_MODEM; ++n) glo::FILTER_MODEM[n].set(QStringLiteral("0"));
        dbExec(QStringLiteral("delete from prefix_area"));
        dbExec(QStringLiteral("insert into prefix_area (prefix_nomor, mobile_country_code) values ('+62811', '51010'), "
                              "('+62812', '51010'), ('+62856', '51021')"));
    }
    // Sets together what the dispatcher looks for in a sending modem: a role, a network, no error
    // and automatic sending switched on. Passing role 1 or an empty network gives a modem that
    // must get nothing.
    static void ready(int n, const QString& network, const QString& role = QStringLiteral("2")) {
        glo::FILTER_MODEM[n].set(role);
        glo::MODEM_NETWORK[n].set(network);
        glo::ERRORCODE[n].set({});
        glo::ERROR_KONEKSI[n] = 0;
        glo::FLAG_AUTO_SEND_OUTBOX_MODEM[n] = 1;
    }
    // Returns the slots in order, with 0 for an empty one, so a comparison also checks the
    // position of each id.
    static std::vector<long> slotsOf(int n) {
        std::vector<long> v;
        for (int s = 1; s <= 3; ++s) v.push_back(ARR_MODEM_OUTBOX(n, s));
        return v;
    }
    static long row(const QString& number, long hw, int prio = 0, int counter = 0) {
        const long id = EngineTest::outboxRow(number, QStringLiteral("t"), hw, prio);
        // Runs only for a counter other than 0; a null counter has to be set by the test itself.
        if (counter) dbExec(QStringLiteral("update outbox set counter_kirim = ? where id_outbox = ?"), {counter, qlonglong(id)});
        return id;
    }
};

}  // namespace

TEST_F(modem_dispatcher, HandsEachModemItsThreeBestRows) {
    ready(1, QStringLiteral("51010"));
    ready(2, QStringLiteral("51010"));
    ready(3, QStringLiteral("51010"), QStringLiteral("1"));  // receive only
    ready(4, {});                                             // no network yet
    const long a1 = row(QStringLiteral("+62811001"), 1), a2 = row(QStringLiteral("+62811002"), 1);
    const long a3 = row(QStringLiteral("+62811003"), 1, 5), a4 = row(QStringLiteral("+62811004"), 1);
    const long b1 = row(QStringLiteral("+62811005"), 2, 0, 4);  // too many failures
    const long b2 = row(QStringLiteral("+62811006"), 2);
    const long b3 = row(QStringLiteral("+62811007"), 2);
    dbExec(QStringLiteral("insert into outbox_2delete (id_outbox) values (?)"), {qlonglong(b3)});
    row(QStringLiteral("+62811008"), 3);
    row(QStringLiteral("+62811009"), 4);
    kiz::Proses_Cek_Outbox();
    // a3 leads with priority 5, a1 and a2 follow at priority 0 in the order they were inserted,
    // and a4 finds no fourth slot.
    EXPECT_EQ(slotsOf(1), (std::vector<long>{a3, a1, a2}));
    (void)a4;
    (void)b1;
    // b1 drops out with its 4 failed sends and b3 because it is listed in outbox_2delete, so two
    // slots stay empty.
    EXPECT_EQ(slotsOf(2), (std::vector<long>{b2, 0, 0}));
    EXPECT_EQ(slotsOf(3), (std::vector<long>{0, 0, 0}));
    EXPECT_EQ(slotsOf(4), (std::vector<long>{0, 0, 0}));
    EXPECT_EQ(glo::FLAG_THREAD_CEK_OUTBOX_BERJALAN.load(), 0);
}

TEST_F(modem_dispatcher, FullSlotsRefuseAndIdsInSlotsAreNotOfferedAgain) {
    ready(1, QStringLiteral("51010"));
    const long first = row(QStringLiteral("+62811001"), 1);
    const long second = row(QStringLiteral("+62811002"), 1);
    // A third argument of 0 takes the next free slot, so these calls fill slots 1, 2 and 3. Id 999
    // has no outbox row and merely keeps slot 2 occupied until it is removed.
    SET_ID_OUTBOX_TO_MODEM(1, first, 0, {});
    SET_ID_OUTBOX_TO_MODEM(1, 999, 0, {});
    SET_ID_OUTBOX_TO_MODEM(1, second, 0, {});
    HAPUS_ARRAY_MODEM(1, 999);  // slots 1 and 3 hold ids
    const long r13 = row(QStringLiteral("+62811013"), 1), r14 = row(QStringLiteral("+62811014"), 1);
    row(QStringLiteral("+62811015"), 1);
    kiz::Proses_Cek_Outbox();
    // One slot is free and goes to r13, the oldest waiting row. The rows of first and second are
    // older and still in the outbox, so they would win if ids already in slots were offered again.
    EXPECT_EQ(slotsOf(1), (std::vector<long>{first, r13, second}));
    HAPUS_ARRAY_MODEM(1, r13);  // sent and gone
    // The row has to go along with the slot entry, otherwise r13 would again be the best candidate
    // and r14 would not move up.
    dbExec(QStringLiteral("delete from outbox where id_outbox = ?"), {qlonglong(r13)});
    kiz::Proses_Cek_Outbox();
    EXPECT_EQ(slotsOf(1), (std::vector<long>{first, r14, second}));
}

TEST_F(modem_dispatcher, AnIdHeldByAModemWithAnErrorOrAnotherRoleIsNeverHandedToASecondModem) {
    ready(1, QStringLiteral("51010"));
    ready(2, QStringLiteral("51010"));
    // Priority 9 and automatic choice make this row the first pick for modem 1, which is ready and
    // has free slots. Only its place in a slot of modem 2 keeps it back.
    const long held = row(QStringLiteral("+62811001"), 9901, 9);
    const long other = row(QStringLiteral("+62811002"), 9901, 9);
    SET_ID_OUTBOX_TO_MODEM(2, held, 0, {});
    SET_ID_OUTBOX_TO_MODEM(1, other, 0, {});
    struct Case {
        const char* what;
        QString errorCode;
        QString role;
    } cases[] = {{"error code", QStringLiteral("2001"), QStringLiteral("2")},
                 {"receive only now", {}, QStringLiteral("1")},
                 {"switched off", {}, QStringLiteral("0")}};
    for (const Case& c : cases) {
        glo::ERRORCODE[2].set(c.errorCode);
        glo::FILTER_MODEM[2].set(c.role);
        // The scan must list ids from the slots of modems that cannot send, too. If it looked at
        // ready modems only, the held id would seem free and the same SMS could go out twice.
        const kiz::ReadyScan scan = kiz::Cek_Modem_Siap(false);
        EXPECT_NE(std::find(scan.slotIds.begin(), scan.slotIds.end(), held), scan.slotIds.end()) << c.what;
        kiz::Proses_Cek_Outbox();
        for (int s = 1; s <= 3; ++s) EXPECT_NE(ARR_MODEM_OUTBOX(1, s), held) << c.what;
    }
}

TEST_F(modem_dispatcher, AutomaticRowsGoByOperatorAndAcrossOperatorsWhenAllowed) {
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));
    ready(1, QStringLiteral("51010"));
    ready(2, QStringLiteral("51010"));
    ready(3, QStringLiteral("51021"));
    std::vector<long> a;
    // Builds +62811000 to +62811004, all under prefix +62811 of operator 51010. The last has
    // priority 9, so a[4] goes to modem 1 and a[0], the oldest of the rest, to modem 2.
    for (int i = 0; i < 5; ++i) a.push_back(row(QStringLiteral("+6281100%1").arg(i), 9901, i == 4 ? 9 : 0));
    const long other = row(QStringLiteral("+6285600"), 9901);
    const long unknown = row(QStringLiteral("+1555000"), 9901);
    kiz::Proses_Cek_Outbox();
    // One row per ready modem of the operator, best first.
    EXPECT_EQ(ARR_MODEM_OUTBOX(1, 1), a[4]);
    EXPECT_EQ(ARR_MODEM_OUTBOX(2, 1), a[0]);
    EXPECT_EQ(ARR_MODEM_OUTBOX(3, 1), other);
    long placed = 0;
    for (int n = 1; n <= 3; ++n)
        for (int s = 1; s <= 3; ++s)
            if (ARR_MODEM_OUTBOX(n, s) == unknown) ++placed;
    EXPECT_EQ(placed, 0);  // cross-operator sending is off

    // Empties the slots but not the outbox, so the second pass chooses from the same rows under
    // the new settings.
    KOSONGKAN_ARRAY_MODEM_ALL();
    glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.set(QStringLiteral("Y"));
    glo::MODEM_NETWORK[3].set(QStringLiteral("51099"));  // no modem of 51021 any more
    kiz::Proses_Cek_Outbox();
    std::vector<long> all;
    // Gathers all nine slots, because the test requires only that both rows are placed, not on
    // which modem.
    for (int n = 1; n <= 3; ++n)
        for (int s = 1; s <= 3; ++s) all.push_back(ARR_MODEM_OUTBOX(n, s));
    EXPECT_NE(std::find(all.begin(), all.end(), unknown), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), other), all.end());
}

TEST_F(modem_dispatcher, PauseAndRestoreByChannel) {
    ready(1, QStringLiteral("51010"));
    ready(3, QStringLiteral("51010"), QStringLiteral("1"));
    glo::FLAG_AUTO_SEND_OUTBOX_MODEM[3] = 1;
    // Channel 0 pauses modem 1, which sends, and skips the receive-only modem 3. Naming modem 3
    // directly pauses it whatever its role.
    PAUSE_OUTBOX(0);
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1].load(), 0);
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[3].load(), 1);
    PAUSE_OUTBOX(3);
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[3].load(), 0);
    // Restoring channel 9903 must leave modem 1 paused; 9901 is the one that resumes it.
    RESTORE_PAUSED_OUTBOX(9903);
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1].load(), 0);
    RESTORE_PAUSED_OUTBOX(9901);
    EXPECT_EQ(glo::FLAG_AUTO_SEND_OUTBOX_MODEM[1].load(), 1);
}

TEST_F(modem_dispatcher, RowWithoutSendCounterIsHandedOut) {
    ready(1, QStringLiteral("51010"));
    const long queued = row(QStringLiteral("+62811001"), 1);
    // In SQL a comparison with null is never true, so a plain limit on the counter would silently
    // drop this row.
    dbExec(QStringLiteral("update outbox set counter_kirim = null where id_outbox = ?"), {qlonglong(queued)});
    kiz::Proses_Cek_Outbox();
    EXPECT_EQ(slotsOf(1), (std::vector<long>{queued, 0, 0}));
}

TEST_F(modem_dispatcher, PrefixesTypedWithZeroOrCountryDigitsRouteLikeTheStoredForm) {
    glo::AKTIFKAN_FILTER_PREFIX.set(QStringLiteral("Y"));
    glo::FLAG_FILTER_PREFIX_LINTAS_OPERATOR.set(QStringLiteral("Y"));
    // With this country prefix, 0852 and 62852 both have to count as +62852, which is how
    // +628521234567 begins.
    glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
    // Two operators with a modem each; a third operator without one; the same prefixes in each form.
    struct Form {
        const char* what;
        QStringList prefixes;  // 51010, 51021, 51089
    } forms[] = {{"stored", {QStringLiteral("+62852"), QStringLiteral("+628561"), QStringLiteral("+62877")}},
                 {"typed with 0", {QStringLiteral("0852"), QStringLiteral("08561"), QStringLiteral("0877")}},
                 {"country digits", {QStringLiteral("62852"), QStringLiteral("628561"), QStringLiteral("62877")}}};
    // A few rows are read along the number key, many (a busy outbox) along the priority key.
    for (const int filler : {0, 250})
    for (const Form& f : forms) {
        SCOPED_TRACE(std::string(f.what) + ", filler rows " + std::to_string(filler));
        // The six rounds share one database and one set of slots, so each starts by clearing both.
        KOSONGKAN_ARRAY_MODEM_ALL();
        dbExec(QStringLiteral("delete from outbox"));
        dbExec(QStringLiteral("delete from prefix_area"));
        const char* networks[] = {"51010", "51021", "51089"};
        for (int i = 0; i < 3; ++i)
            dbExec(QStringLiteral("insert into prefix_area (prefix_nomor, mobile_country_code) values (?, ?)"),
                   {f.prefixes[i], QString::fromLatin1(networks[i])});
        ready(1, QStringLiteral("51010"));
        ready(2, QStringLiteral("51021"));
        const long a = row(QStringLiteral("+628521234567"), 9901);
        const long b = row(QStringLiteral("+628561234567"), 9901, 5);
        const long c = row(QStringLiteral("+628571234567"), 9901, 9);  // no prefix: across operators
        const long d = row(QStringLiteral("+628771234567"), 9901, 8);  // operator without a modem
        if (filler) {
            // Adds two rows per step in a single insert, 500 in all; step 5 gives +628520000005
            // and +628570000005. They have priority 0 and come after the four rows above, so the
            // expected placement is the same with and without them.
            QString sql = QStringLiteral("insert into outbox (tanggal, no_handphone, pesan_sms, prioritas, counter_kirim, "
                                         "id_hardware) values ");
            for (int i = 0; i < filler; ++i)
                sql += QStringLiteral("%1(now(), '+62852%2', 'f', 0, 0, 9901), (now(), '+62857%2', 'f', 0, 0, 9901)")
                           .arg(i ? QStringLiteral(",") : QString())
                           .arg(i, 7, 10, QChar(u'0'));
            ASSERT_TRUE(dbExec(sql));
        }
        kiz::Proses_Cek_Outbox();
        EXPECT_EQ(ARR_MODEM_OUTBOX(1, 1), a);
        EXPECT_EQ(ARR_MODEM_OUTBOX(2, 1), b);
        // Step 3 hands the unknown prefix first, then the other operator's row, upward from modem 1.
        EXPECT_EQ(ARR_MODEM_OUTBOX(1, 2), c);
        EXPECT_EQ(ARR_MODEM_OUTBOX(1, 3), d);
    }
}
