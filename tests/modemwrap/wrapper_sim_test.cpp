// The wrapper against the simulated modem over a real pseudo-terminal.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "modemwrap/send_progress.h"
#include "modemwrap/ostrelvanide.h"
#include "tools/modemsim/modem_sim.h"

using namespace tavo;
using namespace tavo::modemsim;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The process id keeps parallel test runs apart and the counter keeps calls within one run apart.
// Removing the folder first clears what an earlier process with the same id may have left.
fs::path freshDir() {
  static int n = 0;
  fs::path d = fs::temp_directory_path() /
               ("modemwrap_test_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Holds one simulator and one wrapper per test. Tests that need another pair reset w_ before sim_,
// as TearDown does, so that the wrapper never outlives the modem it talks to.
class modemwrap_sim : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = freshDir(); }
  void TearDown() override {
    // w_ is null when a test never built a wrapper or has already reset it.
    if (w_) w_->killSMS();
    w_.reset();
    sim_.reset();
    fs::remove_all(dir_);
  }

  // The link path is set here whatever the caller put in cfg, so the port lives in the test's own
  // folder. EXPECT is used because the ASSERT macros return without a value and cannot stand in a
  // function that returns a reference.
  ModemSimulator& startSim(SimConfig cfg = {}) {
    cfg.linkPath = (dir_ / "modem").string();
    sim_ = std::make_unique<ModemSimulator>(cfg);
    std::string err;
    EXPECT_TRUE(sim_->start(&err)) << err;
    return *sim_;
  }

  // Leaves the component configured but not connected, so a test can still change PIN, port or log
  // settings before Connect(). A second call destroys the earlier component, and references to it
  // dangle from then on.
  ostrelvanide& wrapper(int timeoutSeconds = 2) {
    w_ = createComponent("SMS_Wrapper.ostrelvanide");
    w_->initSMS();
    w_->Modem_Connection(sim_ ? sim_->portPath() : "", 115200, "N", 8, "1", 0);
    w_->Set_Timeout(static_cast<int16_t>(timeoutSeconds));
    return *w_;
  }

  // A failed Connect() is reported but does not stop the test, so the later checks still run on an
  // unconnected wrapper.
  ostrelvanide& connected(SimConfig cfg = {}) {
    startSim(cfg);
    auto& w = wrapper();
    EXPECT_EQ(w.Connect(), 1) << w.getErrorDescription();
    return w;
  }

  std::vector<std::string> texts(ostrelvanide& w) {
    std::vector<std::string> out;
    // Inbox entries are numbered from 1, up to and including the count.
    for (int k = 1; k <= w.Get_CountSMSInbox(); ++k) out.push_back(w.getSMS_Text(k));
    return out;
  }

  fs::path dir_;
  std::unique_ptr<ModemSimulator> sim_;
  std::unique_ptr<ostrelvanide> w_;
};

}  // namespace

TEST(modemwrap_factory, CreatesTheComponentByItsName) {
  // The name is matched without regard to case, and an unknown or empty name gives null.
  EXPECT_NE(createComponent("SMS_Wrapper.ostrelvanide"), nullptr);
  EXPECT_NE(createComponent("sms_wrapper.OSTRELVANIDE"), nullptr);
  EXPECT_EQ(createComponent("SMS_Wrapper.other"), nullptr);
  EXPECT_EQ(createComponent(""), nullptr);
}

TEST_F(modemwrap_sim, ConnectSetsUpPduModeAndReadsModemInformation) {
  auto& w = connected();
  EXPECT_EQ(w.getErrorcode(), 0);
  EXPECT_EQ(w.getErrorDescription(), "");
  EXPECT_TRUE(w.IsModemConnected());
  EXPECT_EQ(w.getManufacturer(), "TAVO");
  EXPECT_EQ(w.getModel(), "SIM-GSM 900");
  EXPECT_EQ(w.getRevision(), "1.0.0");
  EXPECT_EQ(w.getIMEI(), "356938035643809");
  EXPECT_EQ(w.getIMSI(), "510101234567890");
  EXPECT_EQ(w.getNetWork(), "TAVO NET");
  EXPECT_EQ(w.get_SMSC(), "+6281100000");
  // The simulator reports signal 20 of 31, which is 64.5 percent and rounds to 65.
  EXPECT_EQ(w.getSignalStrength(), 65);
  EXPECT_EQ(w.getBatteryLevel(), 80);
  const auto cmds = sim_->commands();
  // Only the presence of these commands is checked, not their order. The 2 in fourth place of
  // AT+CNMI has the modem store status reports; a modem that cannot do so gets a 1 there, as a
  // later test shows.
  for (const char* c : {"ATE0", "AT+CMEE=1", "AT+CMGF=0", "AT+CNMI=2,1,0,2,0"})
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), c), cmds.end()) << c;
  EXPECT_EQ(w.Disconnect(), 1);
  EXPECT_FALSE(w.IsModemConnected());
}

TEST_F(modemwrap_sim, ConnectFailuresGiveTheirErrorNumbers) {
  struct Case {
    const char* name;
    std::string pin;      // the SIM's PIN
    std::string given;    // PIN given to the wrapper
    int busy;             // SIM busy answers
    bool silent;
    bool noPort;
    int connected;
    int code;
  } cases[] = {
      {"no PIN given", "1234", "", 0, false, false, 0, 1003},
      {"wrong PIN", "1234", "9999", 0, false, false, 0, 1006},
      {"right PIN", "1234", "1234", 0, false, false, 1, 0},
      {"SIM busy for a while", "", "", 2, false, false, 1, 0},
      {"modem silent", "", "", 0, true, false, 0, 6},
      {"port missing", "", "", 0, false, true, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimConfig cfg;
    cfg.pin = c.pin;
    auto& sim = startSim(cfg);
    // The simulator is already running, but these settings still come in time because nothing
    // talks to it before Connect().
    sim.setSimBusy(c.busy);
    sim.setResponding(!c.silent);
    auto& w = wrapper(1);
    // The second call replaces the port that wrapper() has set.
    if (c.noPort) w.Modem_Connection((dir_ / "nothing").string(), 115200, "N", 8, "1", 0);
    w.Set_SIMPIN(c.given);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(w.Connect(), c.connected);
    // The limit holds for every case: with a timeout of one second, neither the silent modem nor
    // the waiting for a busy SIM may add up to more than 2.5 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2500ms);
    EXPECT_EQ(w.getErrorcode(), c.code) << w.getErrorDescription();
    // The description must be empty exactly when the code is 0.
    EXPECT_EQ(w.getErrorDescription().empty(), c.code == 0);
    if (c.code == 2) {
      EXPECT_EQ(w.getErrorDescription(), "The specified serial port is not available");
    }
    w_.reset();
    sim_.reset();
  }
  auto& w = wrapper();
  // No port name at all gives 5, while a name that does not exist gives 2.
  w.Modem_Connection("", 115200, "N", 8, "1", 0);
  EXPECT_EQ(w.Connect(), 0);
  EXPECT_EQ(w.getErrorcode(), 5);
}

TEST_F(modemwrap_sim, InboxReadKeepsPiecesAndJoinsCompleteMessages) {
  auto& w = connected();
  ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
  EXPECT_EQ(w.Get_CountSMSInbox(), 0);

  IncomingOptions fixed;
  fixed.nowTime = false;
  // The year comes first here, but the timestamp text starts with the day: 24, 3, 9 is read back
  // as "09/03/24". The last value does not appear in that text.
  fixed.time = {24, 3, 9, 14, 5, 7, 28};
  sim_->receiveSms("+628111000001", "Halo, saldo?", fixed);
  // 320 characters at 153 per part make three parts of 153, 153 and 14.
  const std::string longText = std::string(150, 'a') + std::string(150, 'b') + std::string(20, 'c');
  IncomingOptions two = fixed;
  two.onlyParts = {2, 1};
  two.reference = 42;
  // Part 2 is delivered before part 1, yet the inbox must list "1/3" ahead of "2/3". Part 3 is
  // held back, so the pieces cannot be joined yet.
  two.order = {2, 1};
  sim_->receiveSms("+628111000002", longText, two);

  ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
  ASSERT_EQ(w.Get_CountSMSInbox(), 3);
  EXPECT_EQ(w.getSMS_Text(1), "Halo, saldo?");
  EXPECT_EQ(w.getSMS_Phone(1), "+628111000001");
  EXPECT_EQ(w.getSMS_TimeStamp(1), "09/03/24,14:05:07");
  EXPECT_EQ(w.getSMS_SMSC(1), "+6281100000");
  EXPECT_EQ(w.getSMS_PartSMS(1), "");
  EXPECT_EQ(w.getSMS_PartSMS(2), "1/3");
  EXPECT_EQ(w.getSMS_PartSMS(3), "2/3");
  // Nothing is deleted by the read itself; the caller deletes the complete message.
  EXPECT_EQ(sim_->stored("SM").size(), 3u);
  // InboxDelete() returns 0 for success and an error number otherwise, the reverse of Connect()
  // and InboxRefresh(), where 1 is success.
  EXPECT_EQ(w.InboxDelete(1), 0);
  EXPECT_EQ(sim_->stored("SM").size(), 2u);

  // The copy keeps sender, time and reference 42, so this part belongs to the two pieces still in
  // the SIM.
  IncomingOptions third = two;
  third.onlyParts = {3};
  third.order = {3};
  sim_->receiveSms("+628111000002", longText, third);
  ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
  ASSERT_EQ(w.Get_CountSMSInbox(), 1);
  EXPECT_EQ(w.getSMS_Text(1), longText);
  EXPECT_EQ(w.getSMS_PartSMS(1), "");
  // The SIM holds three stored pieces here, but the joined message counts once, and the single
  // delete below must clear all three slots.
  EXPECT_EQ(w.InboxCount(), 1);
  EXPECT_EQ(w.InboxDelete(1), 0);
  EXPECT_TRUE(sim_->stored("SM").empty());

  // Entry 2 lies past the end of the inbox; the returned number and getErrorcode() agree.
  EXPECT_EQ(w.InboxDelete(2), 3002);
  EXPECT_EQ(w.getErrorcode(), 3002);

  // A piece whose partner never comes is read again each time until the caller gives it up.
  IncomingOptions orphan = fixed;
  orphan.onlyParts = {2};
  // 200 characters split into 153 and 47, so the piece that arrives holds the last 47.
  sim_->receiveSms("+628111000003", std::string(200, 'o'), orphan);
  for (int read = 0; read < 3; ++read) {
    ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
    ASSERT_EQ(w.Get_CountSMSInbox(), 1);
    EXPECT_EQ(w.getSMS_PartSMS(1), "2/2");
    EXPECT_EQ(w.getSMS_Text(1), std::string(47, 'o'));
  }
  EXPECT_EQ(w.InboxDelete(1), 0);
  EXPECT_TRUE(sim_->stored("SM").empty());
}

TEST_F(modemwrap_sim, MultipartInReverseOrderAndEveryCoding) {
  auto& w = connected();
  struct Case {
    // The first text is 406 septets, since the braces and the euro sign take two each. The second
    // is 152 UTF-16 units, the emoji counting as two, against the 70 that fit one SMS. Both
    // therefore arrive in several parts.
    std::string text;
    bool ucs2;
    bool sixteen;
    bool flash;
  } cases[] = {
      {std::string(200, 'x') + "{\u20ac}" + std::string(200, 'y'), false, false, false},
      {"Selamat \U0001F600 " + std::string(140, 'z') + "\u0436", false, true, false},
      {"Pesan kilat", false, false, true},
      {"short but UCS2", true, false, false},
  };
  for (const auto& c : cases) {
    IncomingOptions o;
    o.ucs2 = c.ucs2;
    o.sixteenBitReference = c.sixteen;
    o.flash = c.flash;
    // 300 does not fit an 8-bit reference; only the second case asks for a 16-bit one. Sender and
    // reference repeat in each round, so the delete at the end keeps one round's parts out of the
    // next.
    o.reference = 300;
    // Counting down from 10 makes the last part arrive first whatever the real number of parts;
    // the numbers above that have nothing to deliver.
    for (int k = 10; k >= 1; --k) o.order.push_back(k);
    sim_->receiveSms("+62899", c.text, o);
    ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
    ASSERT_EQ(w.Get_CountSMSInbox(), 1) << c.text;
    EXPECT_EQ(w.getSMS_Text(1), c.text);
    EXPECT_EQ(w.getSMS_PartSMS(1), "");
    EXPECT_EQ(w.InboxDelete(1), 0);
    EXPECT_TRUE(sim_->stored("SM").empty());
  }
}

TEST_F(modemwrap_sim, DeleteLeavesASlotThatNowHoldsAnotherMessage) {
  auto& w = connected();
  sim_->receiveSms("+62811", "first");
  ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
  // Someone else deletes it and a new message takes the same slot before our delete.
  sim_->clearMemory("SM");
  sim_->receiveSms("+62822", "second");
  // A delete by slot number alone would destroy "second". The result is still 0, because the
  // message the caller meant is already gone.
  EXPECT_EQ(w.InboxDelete(1), 0);
  ASSERT_EQ(sim_->stored("SM").size(), 1u);
  ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
  EXPECT_EQ(w.getSMS_Text(1), "second");
}

TEST_F(modemwrap_sim, PhoneMemoryAndMoreMessagesThanTheArrays) {
  SimConfig cfg;
  cfg.phoneCapacity = 300;
  auto& w = connected(cfg);
  IncomingOptions me;
  me.memory = "ME";
  for (int i = 0; i < 260; ++i) sim_->receiveSms("+62811", "m" + std::to_string(i), me);
  ASSERT_EQ(w.InboxRefresh("ME", 4), 1);
  // The arrays hold 256 entries, but InboxCount() still tells the full 260. Entry k holds text
  // m(k-1), so the last one is m255 and four messages wait for the next read.
  EXPECT_EQ(w.Get_CountSMSInbox(), 256);
  EXPECT_EQ(w.InboxCount(), 260);
  EXPECT_EQ(w.getSMS_Text(256), "m255");
  // Deleting does not renumber the entries, so counting upwards reaches each message once.
  for (int k = 1; k <= 256; ++k) ASSERT_EQ(w.InboxDelete(k), 0);
  ASSERT_EQ(w.InboxRefresh("ME", 4), 1);
  EXPECT_EQ(texts(w), (std::vector<std::string>{"m256", "m257", "m258", "m259"}));
  // EmptyArrInbox clears entries 1 to 101 only.
  w.EmptyArrInbox();
  EXPECT_EQ(w.getSMS_Text(1), "");
  // Numbers outside 1 to 256 must give an empty text and not read beyond the arrays.
  EXPECT_EQ(w.getSMS_Text(0), "");
  EXPECT_EQ(w.getSMS_Text(257), "");
  // InboxClear() has no memory argument, so the memory is chosen beforehand.
  w.setMessageMemory("ME");
  EXPECT_EQ(w.InboxClear(), 0);
  EXPECT_TRUE(sim_->stored("ME").empty());
}

TEST_F(modemwrap_sim, SendSmsEncodesForTheNetworkAndReturnsReferences) {
  auto& w = connected();
  // The value is given with its quotes. One day becomes 167 on the relative scale: 12 hours plus
  // (167 - 143) half hours makes 24 hours.
  w.Set_Validity("\"1D\"");
  // 153 + 153 + 3 characters fill two parts and start a third. Each part gets its own reference,
  // and SendSMS() returns them in part order with commas between.
  const std::string longText = std::string(153, 'a') + std::string(153, 'b') + "end";
  const std::string refs = w.SendSMS("+628123456789", longText, 0);
  EXPECT_EQ(w.getErrorcode(), 0);
  const auto sent = sim_->sent();
  ASSERT_EQ(sent.size(), 3u);
  std::string joined, expectRefs;
  for (size_t k = 0; k < sent.size(); ++k) {
    EXPECT_EQ(sent[k].number, "+628123456789");
    EXPECT_TRUE(sent[k].statusReportRequested);
    EXPECT_EQ(sent[k].relativeValidity, 167);
    EXPECT_EQ(sent[k].partNumber, static_cast<int>(k + 1));
    EXPECT_EQ(sent[k].partCount, 3);
    EXPECT_FALSE(sent[k].flash);
    joined += sent[k].text;
    expectRefs += (k ? "," : "") + std::to_string(sent[k].reference);
  }
  EXPECT_EQ(joined, longText);
  EXPECT_EQ(refs, expectRefs);

  sim_->clearSent();
  // The hyphen is dropped from the number and no plus is added. The last argument 1 asks for a
  // flash SMS, and a single part returns one reference without a comma.
  const std::string ref = w.SendSMS("0812-3456", "Promo \u20ac5 \U0001F600", 1);
  ASSERT_EQ(sim_->sent().size(), 1u);
  EXPECT_EQ(ref, std::to_string(sim_->sent()[0].reference));
  EXPECT_TRUE(sim_->sent()[0].flash);
  EXPECT_EQ(sim_->sent()[0].number, "08123456");
  EXPECT_EQ(sim_->sent()[0].text, "Promo \u20ac5 \U0001F600");
}

TEST_F(modemwrap_sim, FailedSendKeepsItsErrorUntilTheNextSuccess) {
  auto& w = connected();
  // Just the next send is refused, with CMS error 38. The wrapper turns that into its own 2001 and
  // keeps the modem's words in the description.
  sim_->failSends(1, 38);
  EXPECT_EQ(w.SendSMS("+62811", "x", 0), "");
  EXPECT_EQ(w.getErrorcode(), 2001);
  EXPECT_NE(w.getErrorDescription().find("+CMS ERROR: 38"), std::string::npos) << w.getErrorDescription();
  EXPECT_TRUE(w.IsModemConnected());
  EXPECT_EQ(w.getErrorcode(), 2001);  // not a method that keeps errors

  // A number that cannot be used has a code of its own, apart from a refusal by the modem.
  EXPECT_EQ(w.SendSMS("not a number", "x", 0), "");
  EXPECT_EQ(w.getErrorcode(), 2002);

  sim_->failSends(1, 500);
  // The one failure is used up by the first try, so a repeat within the same call gets through,
  // and that success clears both code and description.
  w.Set_SendRetry(2);
  EXPECT_NE(w.SendSMS("+62811", "retried", 0), "");
  EXPECT_EQ(w.getErrorcode(), 0);
  EXPECT_EQ(w.getErrorDescription(), "");
}

TEST_F(modemwrap_sim, LongSmsThatFailedPartWayGoesOnWithItsNextPartUnderItsKeyOnly) {
  auto& w = connected();
  // 400 characters at 153 per part split into 153, 153 and 94.
  const std::string text = std::string(150, 'a') + std::string(150, 'b') + std::string(100, 'c');  // 3 parts
  std::vector<tavo::gsm::SendProgress> seen;
  const auto observe = [&](const tavo::gsm::SendProgress& p) { seen.push_back(p); };
  // The last argument lets one send pass before the failure starts.
  sim_->failSends(1, 38, 1);  // part 2 fails
  EXPECT_EQ(w.SendSMSFor(41, "+62811", text, 0, observe), "");
  EXPECT_EQ(w.getErrorcode(), 2001);
  EXPECT_NE(w.getErrorDescription().find("part 2 of 3"), std::string::npos) << w.getErrorDescription();
  ASSERT_EQ(sim_->sent().size(), 1u);
  // Seen before the first part, then after it.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].accepted, 0u);
  EXPECT_EQ(seen[0].parts, 3u);
  // The reference shared by the parts is already known before anything is sent, so a caller who
  // stores this first progress can resume under it later.
  EXPECT_EQ(seen[0].concatReference, sim_->sent()[0].concatReference);
  EXPECT_EQ(seen[1].accepted, 1u);
  EXPECT_EQ(seen[1].refs, std::to_string(sim_->sent()[0].reference));
  // The key stays listed while parts are missing and disappears once the rest has gone out.
  EXPECT_EQ(w.UnfinishedSends(), std::vector<int64_t>{41});

  // A later, different outbox row with the same number and text goes out whole.
  EXPECT_NE(w.SendSMSFor(42, "+62811", text, 0, {}), "");
  ASSERT_EQ(sim_->sent().size(), 4u);
  EXPECT_EQ(sim_->sent()[1].partNumber, 1);
  EXPECT_NE(sim_->sent()[1].concatReference, sim_->sent()[0].concatReference);

  // The retry of row 41 sends parts 2 and 3 only, under the first part's reference.
  const std::string refs = w.SendSMSFor(41, "+62811", text, 0, {});
  auto sent = sim_->sent();
  ASSERT_EQ(sent.size(), 6u);
  // The list now holds part 1 of row 41, then three parts of row 42, then parts 2 and 3 of row 41,
  // so row 41 is found at 0, 4 and 5.
  std::vector<tavo::modemsim::SentSms> first = {sent[0], sent[4], sent[5]};
  std::string joined, expectRefs;
  for (size_t k = 0; k < first.size(); ++k) {
    EXPECT_EQ(first[k].partNumber, static_cast<int>(k + 1));
    EXPECT_EQ(first[k].partCount, 3);
    EXPECT_EQ(first[k].concatReference, first[0].concatReference);
    joined += first[k].text;
    expectRefs += (k ? "," : "") + std::to_string(first[k].reference);
  }
  EXPECT_EQ(joined, text);
  // The result covers the whole message, including the reference of part 1 from the failed call.
  EXPECT_EQ(refs, expectRefs);
  EXPECT_EQ(w.getErrorcode(), 0);
  EXPECT_TRUE(w.UnfinishedSends().empty());

  // Dropped (the row was sent elsewhere): the next send of the key starts afresh.
  sim_->clearSent();
  sim_->failSends(1, 38, 1);
  EXPECT_EQ(w.SendSMSFor(43, "+62811", text, 0, {}), "");
  w.DropSend(43);
  EXPECT_NE(w.SendSMSFor(43, "+62811", text, 0, {}), "");
  // One part from the failed call plus three from the fresh start make four; a continuation would
  // have stopped at three.
  ASSERT_EQ(sim_->sent().size(), 4u);
  EXPECT_EQ(sim_->sent()[1].partNumber, 1);

  // Without a key nothing is kept.
  sim_->clearSent();
  sim_->failSends(1, 38, 1);
  EXPECT_EQ(w.SendSMS("+62811", text, 0), "");
  // SendSMS() takes no key, so the same number and text alone must not revive the failed message.
  EXPECT_NE(w.SendSMS("+62811", text, 0), "");
  ASSERT_EQ(sim_->sent().size(), 4u);
  EXPECT_EQ(sim_->sent()[1].partNumber, 1);
}

TEST_F(modemwrap_sim, ALongSmsOfAnEarlierRunGoesOnUnderItsReference) {
  auto& w = connected();
  // 481 characters are more than the 459 that three parts hold, so a fourth is needed. The
  // simulator accepts two and refuses the third.
  const std::string text = std::string(160, 'x') + std::string(160, 'y') + std::string(160, 'z') + "!";  // 4 parts
  sim_->failSends(1, 38, 2);
  EXPECT_EQ(w.SendSMSFor(7, "+62811", text, 0, {}), "");
  ASSERT_EQ(sim_->sent().size(), 2u);
  const int reference = sim_->sent()[0].concatReference;
  const std::string earlier = std::to_string(sim_->sent()[0].reference) + "," + std::to_string(sim_->sent()[1].reference);

  // A new component (the program started again) is told what went out.
  w_->killSMS();
  // The old component lets go of the port before its successor opens it.
  auto& again = wrapper();
  ASSERT_EQ(again.Connect(), 1) << again.getErrorDescription();
  EXPECT_FALSE(again.ResumeSend(7, "+62811", text, 0, reference, 4, earlier));  // nothing left to send
  // The arguments after the text are the flash flag, the shared reference, the number of accepted
  // parts and their references. Number and text must match the later send for the parts to fit
  // together.
  ASSERT_TRUE(again.ResumeSend(7, "+62811", text, 0, reference, 2, earlier));
  const std::string refs = again.SendSMSFor(7, "+62811", text, 0, {});
  // The simulator has outlived the first component, so its list shows two parts from each run.
  const auto sent = sim_->sent();
  ASSERT_EQ(sent.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(sent[k].partNumber, static_cast<int>(k + 1));
    EXPECT_EQ(sent[k].concatReference, reference);
  }
  EXPECT_EQ(refs, earlier + "," + std::to_string(sent[2].reference) + "," + std::to_string(sent[3].reference));
}

TEST_F(modemwrap_sim, SendDelayIsSecondsBetweenThePartsOfALongSms) {
  auto& w = connected();
  w.Set_SendDelay(2);
  const std::string text = std::string(150, 'a') + std::string(150, 'b');  // 2 parts
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_NE(w.SendSMS("+62811", text, 0), "");
  // Two parts have one gap of 2 seconds between them; the limit leaves 100 ms for timer tolerance.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 1900ms);
  // A single SMS right after waits for nothing.
  t0 = std::chrono::steady_clock::now();
  EXPECT_NE(w.SendSMS("+62811", "satu", 0), "");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);
}

TEST_F(modemwrap_sim, SlowAndSilentModemsTimeOutWithinTheSetTime) {
  auto& w = connected();
  w.Set_Timeout(1);
  // The answer takes 1.5 seconds against a timeout of 1. Returning within 1.4 seconds shows that
  // the wrapper did not wait for it.
  sim_->setSendDelay(1500ms);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(w.SendSMS("+62811", "slow", 0), "");
  EXPECT_EQ(w.getErrorcode(), 1004);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1400ms);
  // The send gave up after about 1 second, so 700 ms more passes the 1.5 second mark.
  std::this_thread::sleep_for(700ms);  // the late answer arrives and must not confuse the next command
  w.Set_Timeout(3);
  EXPECT_NE(w.SendSMS("+62811", "slow but in time", 0), "");
  EXPECT_EQ(w.getErrorcode(), 0);

  w.Set_Timeout(1);
  sim_->setResponding(false);
  t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(w.InboxRefresh("SM", 4), 0);
  EXPECT_EQ(w.getErrorcode(), 1004);
  // The limit covers the whole refresh, so the first unanswered command has to end it; a timeout
  // for each further command would exceed it.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1400ms);
  // setCommand() gives "ERROR" for silence just as for a refused command; only the error code
  // tells them apart.
  EXPECT_EQ(w.setCommand("AT"), "ERROR");
}

TEST_F(modemwrap_sim, UnpluggedPortGivesErrorTwoAndReconnectsWhenBack) {
  auto& w = connected();
  sim_->receiveSms("+62811", "kept while away");
  sim_->unplug();
  // No command has failed yet, so the loss has to be noticed by this check itself.
  EXPECT_FALSE(w.IsModemConnected());
  EXPECT_EQ(w.InboxRefresh("SM", 4), 0);
  EXPECT_EQ(w.getErrorcode(), 2);
  EXPECT_EQ(w.Connect(), 0);
  EXPECT_EQ(w.getErrorcode(), 2);
  EXPECT_EQ(w.getErrorDescription(), "The specified serial port is not available");
  ASSERT_TRUE(sim_->replug());
  // The same component connects again with the settings it already has, and the message stored
  // before the unplugging is still in the SIM.
  EXPECT_EQ(w.Connect(), 1) << w.getErrorDescription();
  ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
  EXPECT_EQ(texts(w), std::vector<std::string>{"kept while away"});
}

TEST_F(modemwrap_sim, UnpluggedDuringSendGivesErrorTwo) {
  auto& w = connected();
  sim_->unplug();
  // Nothing has asked for the connection state since the unplugging, so the send finds the loss
  // itself and must report 2, not a refusal or a timeout.
  EXPECT_EQ(w.SendSMS("+62811", "x", 0), "");
  EXPECT_EQ(w.getErrorcode(), 2);
}

TEST_F(modemwrap_sim, StatusReportsComeBackFromEitherMemory) {
  // With a separate SR memory, a refresh of "SM" has to read that memory too, and InboxDelete()
  // has to remove each report from where it was found.
  for (bool separate : {true, false}) {
    SCOPED_TRACE(separate ? "SR memory" : "SIM memory");
    SimConfig cfg;
    cfg.statusReportMemory = separate;
    auto& w = connected(cfg);
    sim_->setAutoStatusReport(true, 0);
    const std::string ref = w.SendSMS("+628123", "hello", 0);
    ASSERT_FALSE(ref.empty());
    // This report names a reference that no send returned, and it must be listed all the same.
    sim_->sendStatusReport(std::stoi(ref) + 1, "+628123", 0x46);
    ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
    ASSERT_EQ(w.Get_CountSMSInbox(), 2);
    const std::string t = w.getSMS_Text(1);
    EXPECT_EQ(t.rfind("STATUS REPORT:Message received on handset REFERENCE:" + ref + " DISCHARGE:", 0), 0u) << t;
    // "dd/mm/yy hh:mm:ss" after DISCHARGE:
    const std::string when = t.substr(t.find("DISCHARGE:") + 10);
    // The report carries the current time, so only the length and the separators can be checked.
    ASSERT_EQ(when.size(), 17u);
    EXPECT_EQ(when[2], '/');
    EXPECT_EQ(when[8], ' ');
    EXPECT_EQ(when[11], ':');
    EXPECT_EQ(when[14], ':');
    EXPECT_EQ(w.getSMS_Phone(1), "+628123");
    EXPECT_EQ(w.getSMS_PartSMS(1), "");
    EXPECT_NE(w.getSMS_Text(2).find("Validity period expired REFERENCE:"), std::string::npos);
    EXPECT_EQ(w.InboxDelete(1), 0);
    EXPECT_EQ(w.InboxDelete(2), 0);
    EXPECT_TRUE(sim_->stored(separate ? "SR" : "SM").empty());
    w_.reset();
    sim_.reset();
  }
}

TEST_F(modemwrap_sim, StatusReportsPassedOnDirectlyAreNotMissed) {
  SimConfig cfg;
  cfg.storesStatusReports = false;
  auto& w = connected(cfg);
  const auto cmds = sim_->commands();
  // This simulator cannot store reports, so the wrapper has to settle for 1 in fourth place, which
  // passes each report on directly as an unsolicited line.
  EXPECT_NE(std::find(cmds.begin(), cmds.end(), "AT+CNMI=2,1,0,1,0"), cmds.end());
  sim_->setAutoStatusReport(true, 0);
  const std::string ref = w.SendSMS("+628123", "hello", 0);
  ASSERT_FALSE(ref.empty());
  EXPECT_EQ(w.getSignalStrength(), 65);  // the report arrives between two commands
  // The report is not in any modem memory. The wrapper has kept it since it arrived and adds it to
  // the inbox here; after the delete, a further refresh must not bring it back.
  ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
  ASSERT_EQ(w.Get_CountSMSInbox(), 1);
  // The space after the reference keeps a reference such as 12 from matching 123.
  EXPECT_EQ(w.getSMS_Text(1).rfind("STATUS REPORT:Message received on handset REFERENCE:" + ref + " ", 0), 0u);
  EXPECT_EQ(w.InboxDelete(1), 0);
  ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
  EXPECT_EQ(w.Get_CountSMSInbox(), 0);
}

TEST_F(modemwrap_sim, UnsolicitedLinesInsideAnswersAreSetAside) {
  auto& w = connected();
  sim_->setUnsolicitedNoise(true);
  sim_->receiveSms("+62811", "one");
  EXPECT_EQ(w.getSignalStrength(), 65);
  EXPECT_EQ(w.getManufacturer(), "TAVO");
  ASSERT_EQ(w.InboxRefresh("SM", 4), 1);
  EXPECT_EQ(texts(w), std::vector<std::string>{"one"});
  EXPECT_NE(w.SendSMS("+62811", "two", 0), "");
  // The raw answer of setCommand() must be free of the extra lines too, not just the parsed values
  // above.
  EXPECT_EQ(w.setCommand("AT+CSQ"), "+CSQ: 20,99\r\nOK");
}

TEST_F(modemwrap_sim, CommandsUssdAndCalls) {
  auto& w = connected();
  // The answer lines and the final result come joined with CRLF and without the echoed command.
  EXPECT_EQ(w.setCommand("AT+CSQ"), "+CSQ: 20,99\r\nOK");
  EXPECT_EQ(w.getErrorcode(), 0);
  EXPECT_EQ(w.setCommand("AT+NOSUCH"), "ERROR");
  EXPECT_EQ(w.getErrorcode(), 1001);

  sim_->setUssdReply("*888#", "Sisa pulsa Rp 12.500 aktif s.d 31-12-2025");
  // Spaces around the code are trimmed before it is sent.
  EXPECT_EQ(w.GetUSSD(" *888# "), "Sisa pulsa Rp 12.500 aktif s.d 31-12-2025");
  EXPECT_EQ(w.getErrorcode(), 0);
  const std::string failed = w.GetUSSD("*999#");
  EXPECT_EQ(w.getErrorcode(), 4001);
  // A failed request returns the error text in place of an answer, so a caller has to look at the
  // error code to tell them apart.
  EXPECT_EQ(failed, w.getErrorDescription());

  // An answer of several lines comes whole, and the next command still gets its own answer.
  sim_->setUssdReply("*123#", "Pilih paket:\n1. Nelpon\n 2. Internet \"hemat\"", 1);
  EXPECT_EQ(w.GetUSSD("*123#"), "Pilih paket:\n1. Nelpon\n 2. Internet \"hemat\"");
  EXPECT_EQ(w.getErrorcode(), 0);
  EXPECT_EQ(w.setCommand("AT+CSQ"), "+CSQ: 20,99\r\nOK");

  EXPECT_FALSE(w.DialCall("   "));
  EXPECT_TRUE(w.DialCall("08111"));
  EXPECT_TRUE(w.EndCall());
  const auto cmds = sim_->commands();
  // A single dial command shows that the blank number never reached the modem.
  EXPECT_EQ(std::count_if(cmds.begin(), cmds.end(), [](const std::string& c) { return c.rfind("ATD", 0) == 0; }), 1);
}

TEST_F(modemwrap_sim, GetPortsFindsTheSimulatorAndRestoresSerialSettings) {
  SimConfig cfg;
  cfg.imsi = "510109876543210";
  startSim(cfg);
  auto& w = wrapper(5);
  // The absent path must not stop the scan or keep the simulator from being found.
  w.setExtraPorts({sim_->portPath(), (dir_ / "absent").string()});
  w.Modem_Connection(sim_->portPath(), 9600, "E", 7, "2", 2);
  const int n = w.GetPORTS();
  ASSERT_GE(n, 1);
  int found = 0;
  // The machine may have serial ports of its own, so the simulator's place in the list is searched
  // for and not assumed.
  for (int k = 1; k <= n; ++k)
    if (w.GetPORTS_number(k) == sim_->portPath()) found = k;
  ASSERT_GT(found, 0);
  EXPECT_EQ(w.GetPORTS_modem_name(found), "TAVO");
  EXPECT_EQ(w.GetPORTS_modem_model(found), "SIM-GSM 900");
  EXPECT_EQ(w.GetPORTS_modem_IMSI(found), "510109876543210");
  EXPECT_EQ(w.GetPORTS_modem_IMEI(found), "356938035643809");
  EXPECT_EQ(w.GetPORTS_number(found + 1 > 256 ? 1 : 257), "");

  // The connection made now (on the last port tried) uses the settings from before the
  // scan. A pty keeps speed, stop bits and flow control; it forces 8 bits without parity.
  ASSERT_EQ(w.Connect(), 1) << w.getErrorDescription();
  // Opening the pty a second time shows the settings the wrapper has applied, since they belong to
  // the terminal and not to one descriptor. O_NOCTTY keeps it from becoming the controlling
  // terminal of the test.
  const int fd = ::open(sim_->ptyPath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(fd, &t), 0);
  ::close(fd);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  // Flow control 2 is XON/XOFF, so the hardware flag has to be off.
  EXPECT_TRUE(t.c_iflag & IXON);
}

TEST_F(modemwrap_sim, GetPortsRestoresSettingsItChanged) {
  startSim();
  auto& w = wrapper(5);
  w.setExtraPorts({sim_->portPath()});
  w.Modem_Connection(sim_->portPath(), 57600, "O", 8, "1", 1);
  ASSERT_GE(w.GetPORTS(), 1);
  ASSERT_EQ(w.Connect(), 1) << w.getErrorDescription();
  const int fd = ::open(sim_->ptyPath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(fd, &t), 0);
  ::close(fd);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B57600));
  // The pty switches parity off but leaves the odd flag alone, so "O" can still be recognised
  // here. Flow control 1 is RTS/CTS.
  EXPECT_TRUE(t.c_cflag & PARODD);
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_iflag & IXON);
}

TEST_F(modemwrap_sim, TraceGoesToTheLogFolderWithThePinMasked) {
  SimConfig cfg;
  cfg.pin = "4826";
  startSim(cfg);
  auto& w = wrapper();
  // The folder is not created here; the component has to make it.
  const fs::path logs = dir_ / "logs";
  w.setLog(1);
  w.setLogPath(logs.string());
  w.Set_SIMPIN("4826");
  // Log and PIN are set before this call, so the PIN command itself passes through the trace.
  ASSERT_EQ(w.Connect(), 1) << w.getErrorDescription();
  w.SendSMS("+62811", "traced", 0);
  std::string all;
  for (const auto& e : fs::directory_iterator(logs)) {
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    all += ss.str();
  }
  // The masked command has to be present, or the last check would also pass on a trace that never
  // recorded it.
  EXPECT_NE(all.find("AT+CPIN=****"), std::string::npos);
  EXPECT_NE(all.find("AT+CMGS="), std::string::npos);
  EXPECT_EQ(all.find("4826"), std::string::npos);
}

TEST_F(modemwrap_sim, ModemsOnSeveralThreadsWorkIndependently) {
  constexpr int kModems = 4;
  // The fixture has room for one simulator only, so this test keeps its own. The list is complete
  // before the first thread starts and does not change while threads read it.
  std::vector<std::unique_ptr<ModemSimulator>> sims;
  for (int i = 0; i < kModems; ++i) {
    SimConfig cfg;
    cfg.linkPath = (dir_ / ("m" + std::to_string(i))).string();
    sims.push_back(std::make_unique<ModemSimulator>(cfg));
    ASSERT_TRUE(sims.back()->start());
    sims.back()->setSendDelay(20ms);
  }
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int i = 0; i < kModems; ++i) {
    // i is copied because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] {
      auto w = createComponent("SMS_Wrapper.ostrelvanide");
      w->initSMS();
      w->Modem_Connection(sims[static_cast<size_t>(i)]->portPath(), 115200, "N", 8, "1", 0);
      w->Set_Timeout(3);
      // A failed connection ends only this thread; its five missing sends then show in the total.
      if (w->Connect() != 1) return;
      for (int k = 0; k < 5; ++k)
        if (!w->SendSMS("+6281" + std::to_string(i), "msg " + std::to_string(k), 0).empty()) ++ok;
      w->killSMS();
    });
  }
  for (int i = 0; i < kModems; ++i) sims[static_cast<size_t>(i)]->receiveSms("+62", "while sending");
  // The threads use sims and ok by reference, so they must all end before the results are read and
  // the locals go away.
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), kModems * 5);
  for (auto& s : sims) EXPECT_EQ(s->sent().size(), 5u);
}


TEST_F(modemwrap_sim, SignalStrengthIsAPercentageWithItsDbmBeside) {
  auto& w = connected();
  struct Case {
    // The percentage is csq * 100 / 31, rounded, and the level is -113 + 2 * csq dBm: 20 gives 65
    // and -73. 99 means unknown and gives 0 for both, so only the dBm value sets it apart from a
    // csq of 0.
    int csq, percent, dbm;
  } cases[] = {{0, 0, -113}, {1, 3, -111}, {20, 65, -73}, {31, 100, -51}, {99, 0, 0}};
  for (const Case& c : cases) {
    sim_->setSignal(c.csq);
    EXPECT_EQ(w.getSignalStrength(), c.percent) << c.csq;
    EXPECT_EQ(w.getSignalDbm(), c.dbm) << c.csq;
  }
}
