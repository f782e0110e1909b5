// The customer builds end to end: a simulated modem receives the SMS, the engine hands
// it to the parser, and the reply waits in the outbox staging.
#include "common/glo_settings.h"
#include "database/settings_store.h"
#include "tests/modem/engine_fixture.h"

namespace tavo::test {
namespace {

using namespace std::chrono_literals;

class custom_engine : public EngineTest {
protected:
    // The customer id and the server number are globals; left set, they would carry one build's
    // behaviour into the next test.
    void TearDown() override {
        EngineTest::TearDown();
        glo::ID_TAILORMADE.set({});
        glo::TM_NOMOR_SERVER_KERBOSI.set({});
    }
    // Counts exact matches on channel 1, the modem both tests add, so the right text sent through
    // another modem or at another priority counts as 0.
    static long staged(const QString& number, const QString& text) {
        return count(QStringLiteral("select count(*) from outbox_2insert where no_handphone = ? and pesan_sms = ? "
                                    "and id_hardware = 1 and prioritas = 2"),
                     {number, text});
    }
};

}  // namespace

TEST_F(custom_engine, QvxBuildStoresTheStockSmsAndQueuesItsReply) {
    glo::ID_TAILORMADE.set(QStringLiteral("qvx"));
    auto& sim = addModem(1, QStringLiteral("1"));
    // One valid stock number and one refused (0), so a run shows both kinds of reply. The lower
    // case text must also reach the inbox unchanged.
    sim.receiveSms("+628555", "stok#1,b001x3,b34dx2");
    sim.receiveSms("+628556", "STOK#0,B001X3");
    startModem(1);
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from inbox")) == 2; }, 15s));
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where no_handphone = '+628555' and "
                                   "pesan_sms = 'stok#1,b001x3,b34dx2'")),
              1);
    // The inbox row and the reply need not appear at the same moment, so the replies get waits of
    // their own.
    EXPECT_TRUE(waitFor([] { return staged(QStringLiteral("+628555"), QStringLiteral("Pengiriman Stok ke-1 berhasil.")) == 1; }));
    EXPECT_TRUE(waitFor([] {
        return count(QStringLiteral("select count(*) from outbox_2insert where no_handphone = '+628556' and "
                                    "pesan_sms like 'Format Stok Ke-0 Salah..!!%'")) == 1;
    }));
}

TEST_F(custom_engine, PxuKeywordSetsTheServerNumberAndIsNotStored) {
    glo::ID_TAILORMADE.set(QStringLiteral("pxu"));
    // The keyword is obeyed from this number, which is the first sender below and not the third.
    glo::TM_NOMOR_SERVER_KERBOSI.set(QStringLiteral("+628555"));
    auto& sim = addModem(1, QStringLiteral("1"));
    // Mixed case and the blank after # are accepted; the number is stored without the blank.
    sim.receiveSms("+628555", "RegSrvPxu# 08129998888");
    sim.receiveSms("+628556", "halo");
    sim.receiveSms("+628557", "regsrvpxu#08120000000");  // a stranger: ignored, and not stored either
    startModem(1);
    ASSERT_TRUE(waitFor([&] { return count(QStringLiteral("select count(*) from inbox")) == 1; }, 15s));
    // The count of 1 can be reached while a keyword SMS is still unread. An empty SIM store shows
    // that all three were taken, so the checks below do not run too early.
    ASSERT_TRUE(waitFor([&] { return sim.stored("SM").empty(); }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from inbox where pesan_sms = 'halo'")), 1);
    EXPECT_EQ(GET_KONFIGURASI_TAVO(QStringLiteral("HPPXU1")), QStringLiteral("08129998888"));
    EXPECT_EQ(glo::TM_NOMOR_SERVER_KERBOSI.get(), QStringLiteral("08129998888"));
    // The answer goes to the number that sent the keyword, not to the new server number.
    EXPECT_EQ(staged(QStringLiteral("+628555"), QStringLiteral("Update OK.")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from outbox_2insert where no_handphone = '+628557'")), 0);
}

}  // namespace tavo::test
