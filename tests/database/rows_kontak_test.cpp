// Adding and removing contacts: ids, memberships, rule rows and group counts.
#include <atomic>
#include <mutex>
#include <thread>

#include "tests/database/rows_fixture.h"

namespace tavo::test {
namespace {

// Starts with groups 5 and 6, both counted as 0, and no contacts, so the first contact added in a
// test gets id 1. The tests call the add, remove and join functions and then compare the tables
// with the result: rows written or undone together, stored group counts, and the step named on
// failure.
class DatabaseKontak : public RowsFixture {
protected:
    void SetUp() override {
        RowsFixture::SetUp();
        if (HasFatalFailure()) return;
        dbExec("insert into grup(id_grup, nama_grup, jum_kontak) values(5, 'Marketing', 0), (6, 'Sales', 0)");
    }
    static KONTAK person(const QString& name, const QString& number) {
        KONTAK k;
        k.NAMA_KONTAK = name;
        k.NO_HANDPHONE = number;
        return k;
    }
    // Counts memberships whose contact no longer exists. It has to stay 0 however adds and
    // removals overlap.
    static long long orphans() {
        return count("select count(*) from kontak_grup g where not exists "
                     "(select 1 from kontak k where k.id_kontak = g.id_kontak)");
    }
};

TEST_F(DatabaseKontak, AddTakesTheNextIdAndWritesContactAndMembershipsTogether) {
    // The apostrophe checks that the name reaches the table unchanged and does not break the
    // statement.
    KONTAK k = person("Ani O'Neil", "+628111");
    k.ID_KONTAK = 77;  // ignored
    k.TGL_LAHIR = QDate(1990, 1, 5);
    k.FIELD3 = "tiga";
    // Group 5 is given twice but must count once: two membership rows, a count of 1 in group 5,
    // and one update record for each of the two groups.
    KontakWrite w = addContact(k, {5, 6, 5});
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    EXPECT_EQ(w.id, 1);
    EXPECT_EQ(text("select nama_kontak from kontak where id_kontak = 1"), "Ani O'Neil");
    EXPECT_EQ(text("select field3 from kontak where id_kontak = 1"), "tiga");
    EXPECT_EQ(dbScalar("select tgl_lahir from kontak where id_kontak = 1").toDate(), QDate(1990, 1, 5));
    // Number status "not evaluated" is the empty text that the status update looks for.
    EXPECT_EQ(count("select count(*) from kontak where id_kontak = 1 and flag_nomor_aktif = '' "
                    "and blacklist_sms = '' and alamat_kontak = '' and tanggal_terkirim_sms is null"),
              1);
    EXPECT_EQ(count("select count(*) from kontak_grup where id_kontak = 1"), 2);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 5"), 1);
    EXPECT_EQ(count("select count(*) from buffer_table where nama_table = 'grup' and flag_record = 'U'"), 2);

    // Ids grow from the highest; gaps are not reused.
    dbExec("insert into kontak(id_kontak, nama_kontak, no_handphone) values(41, 'X', '+628141')");
    w = addContact(person("Budi", "+628222"));
    EXPECT_EQ(w.id, 42);

    // Unique numbers: the owner's id comes back and nothing is written.
    w = addContact(person("Lain", "+628222"), {6}, NumberCheck::Unique);
    // A taken number is not a failure: ok stays true, and numberTaken is what tells the owner's id
    // from a new one.
    EXPECT_TRUE(w.ok);
    EXPECT_TRUE(w.numberTaken);
    EXPECT_EQ(w.id, 42);
    // Ani, X and Budi. The requested membership in group 6 was not written either, so its count
    // remains 1.
    EXPECT_EQ(count("select count(*) from kontak"), 3);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 6"), 1);
    // Without the check the same number can be stored twice.
    EXPECT_EQ(addContact(person("Lain", "+628222")).id, 43);
}

TEST_F(DatabaseKontak, FailedMembershipLeavesNoContact) {
    // Refuses the membership insert, so a contact written in the same call has to be rolled back.
    dbExec("create trigger t_refuse before insert on kontak_grup for each row "
           "signal sqlstate '45000' set message_text = 'refused'");
    const KontakWrite w = addContact(person("Ani", "+628111"), {5});
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.failed, KontakStep::AddMember);
    EXPECT_TRUE(w.error.startsWith("refused"));
    EXPECT_EQ(count("select count(*) from kontak"), 0);
    // Names of get_lock are shared by the whole server, which is why the name carries the
    // database.
    EXPECT_EQ(count("select get_lock(concat('tavo_kontak_id_', database()), 0)"), 1) << "lock released";
    // Gives back the lock that the check above has just taken; it would otherwise stay with the
    // connection.
    dbExec("select release_lock(concat('tavo_kontak_id_', database()))");
}

TEST_F(DatabaseKontak, RemoveTakesMembershipsRulesAndCountsAgain) {
    ASSERT_TRUE(addContact(person("Ani", "+628111"), {5, 6}).ok);
    ASSERT_TRUE(addContact(person("Budi", "+628222"), {5}).ok);
    dbExec("insert into kontak_auto_reply values(1, 'r', 0)");
    // Contact 1 appears once in the first column and once in the second, and both rows have to go
    // with it.
    dbExec("insert into kontak_auto_forward values(1, 2, 0, ''), (2, 1, 0, '')");
    dbExec("insert into kontak_auto_forward_grup values(5, 1, 0)");
    dbExec("insert into auto_respond_balas_kontak values(1, 1)");
    dbExec("insert into kontak_ext values(1, 'Y')");

    const KontakWrite w = removeContact(1);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    EXPECT_EQ(count("select count(*) from kontak"), 1);
    // What remains is Budi's membership in group 5, so that count falls from 2 to 1 and the one of
    // group 6 from 1 to 0.
    EXPECT_EQ(count("select count(*) from kontak_grup"), 1);
    for (const char* table : {"kontak_auto_reply", "kontak_auto_forward", "kontak_auto_forward_grup",
                              "auto_respond_balas_kontak", "kontak_ext"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QLatin1String(table)), 0) << table;
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 5"), 1);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 6"), 0);

    EXPECT_EQ(removeContact(1).failed, KontakStep::NotFound);

    // A failing statement undoes the whole removal.
    dbExec("drop table auto_respond_balas_kontak");
    // With one rule table gone, a delete in the middle of the removal fails. The result names the
    // step and carries the failing statement, while Budi and his membership stay.
    const KontakWrite failed = removeContact(2);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.failed, KontakStep::DeleteRows);
    EXPECT_TRUE(failed.sql.contains("auto_respond_balas_kontak"));
    EXPECT_EQ(count("select count(*) from kontak"), 1);
    EXPECT_EQ(count("select count(*) from kontak_grup"), 1);
}

TEST_F(DatabaseKontak, AddToGroupCountsOnceAndRefusesAMissingContact) {
    ASSERT_TRUE(addContact(person("Ani", "+628111")).ok);
    dbExec("delete from buffer_table");
    EXPECT_TRUE(addContactToGroup(1, 5).ok);
    // Joining a group twice is accepted, but it adds no second row and leaves the count at 1.
    EXPECT_TRUE(addContactToGroup(1, 5).ok);
    EXPECT_EQ(count("select count(*) from kontak_grup"), 1);
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 5"), 1);
    EXPECT_EQ(addContactToGroup(9, 5).failed, KontakStep::NotFound);
    EXPECT_EQ(orphans(), 0);
}

// Three threads at once: two add contacts in groups and remove every other one of their
// own, a third keeps adding memberships to whatever ids exist. Ids stay distinct and no
// membership outlives its contact.
TEST_F(DatabaseKontak, AddAndRemoveFromSeveralThreadsGiveDistinctIdsAndNoOrphans) {
    // Even, so each worker removes exactly half of its contacts: 6 stay per worker, 12 in all,
    // which is why the final counts equal kPerThread.
    constexpr int kPerThread = 12;
    std::mutex mutex;
    QStringList failures;
    // Collects failures from all threads under the mutex; they are reported once, after the joins.
    auto fail = [&](const KontakWrite& w) {
        std::lock_guard<std::mutex> lock(mutex);
        failures << QStringLiteral("%1: %2 (%3)").arg(int(w.failed)).arg(w.error, w.sql);
    };
    std::atomic<bool> adding{true};
    auto worker = [&](int base) {
        for (int i = 0; i < kPerThread; ++i) {
            // Even i gives group 5 twice, odd i gives 5 and 6. The odd contacts are removed again,
            // so the members left in group 6 at the end come from the joiner.
            const KontakWrite w =
                addContact(person(QStringLiteral("N%1").arg(base + i), QStringLiteral("+62812%1").arg(base + i)),
                           {5, i % 2 ? 6L : 5L});
            if (!w.ok) {
                fail(w);
                continue;
            }
            if (i % 2) {
                const KontakWrite r = removeContact(w.id);
                if (!r.ok) fail(r);
            }
        }
        // Each thread closes its own database connection before it ends.
        closeThreadDb();
    };
    auto joiner = [&] {
        while (adding) {
            const Rows ids = dbSelect("select id_kontak from kontak");
            for (const Row& r : ids) {
                const KontakWrite w = addContactToGroup(long(r.value(0).toLongLong()), 6);
                // A contact can be removed between the select and this call, so NotFound is an
                // expected outcome here and other failures are not.
                if (!w.ok && w.failed != KontakStep::NotFound) fail(w);
            }
        }
        closeThreadDb();
    };
    std::thread c(joiner);
    std::thread a(worker, 1000);
    // The bases 1000 and 2000 keep the two workers' phone numbers apart, so the distinct count
    // below can be exact.
    std::thread b(worker, 2000);
    a.join();
    b.join();
    // Set only after both workers have finished, so the joiner competes with them to the end. It
    // loops until this flag falls, so the order with c.join() matters.
    adding = false;
    c.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count("select count(*) from kontak"), kPerThread);
    EXPECT_EQ(count("select count(distinct no_handphone) from kontak"), kPerThread);
    EXPECT_EQ(orphans(), 0);
    // Compares the stored count with the real rows, since how many the joiner managed to add
    // differs from run to run.
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 5"),
              count("select count(*) from kontak_grup where id_grup = 5"));
    EXPECT_EQ(count("select jum_kontak from grup where id_grup = 6"),
              count("select count(*) from kontak_grup where id_grup = 6"));
}

}  // namespace
}  // namespace tavo::test
