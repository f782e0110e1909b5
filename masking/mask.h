#pragma once
// Masking gateway client: SMS of the masking channel (outbox id_hardware 9903)
// sent through the HTTP interfaces of masking providers, with balance and
// delivery requests. Wire forms, reply readers, error texts and the threads.
#include <QString>
#include <cstdint>
#include <functional>

namespace tavo {

namespace mask {

// Result codes of the requests (0 is success for balance and send).
inline constexpr long CODE_W2S_SUCCESS = 901701;
inline constexpr long CODE_W2S_REPORT_UNKNOWN = 909999;
inline constexpr long CODE_MASKING_UNKNOWN = -900099;
inline constexpr long CODE_MASKING_SALDO_HABIS = -900004;
// Codes of this client for requests that cannot be made or read.
inline constexpr long CODE_NO_REQUEST_FORM = -900097;  // label (or provider code) without such a request
inline constexpr long CODE_EMPTY_PAGE = -900098;       // the provider answered an empty page
// Transport failures: the client's error number minus 8000.
inline constexpr long TRANSPORT_BASE = -8000;
inline constexpr int NETERR_CONNECT = -53;    // cannot connect (no network, refused, host unknown)
inline constexpr int NETERR_DROPPED = -54;    // connection closed before a page arrived
inline constexpr int NETERR_PROTOCOL = -58;   // not an HTTP answer, or an HTTP error status
inline constexpr int NETERR_TIMEOUT = -59;    // no answer within the time-out
inline bool isTransportCode(long code) { return code >= -8999 && code <= -8000; }

// The fixed gateways of the balance and report requests; addresses are installation settings.
enum class Gateway { Web2Sms, Web2Sms2, Quorvane, Masking, Belitrox, Fandurel, Haspendo };
QString gatewayAddress(Gateway g);
void setGatewayAddress(Gateway g, const QString& baseUrl);
void resetGatewayAddresses();
// Settings key of a gateway's address ("MASKGW_WEB2SMS", ...).
QString gatewaySettingKey(Gateway g);

// Provider code of a label for sent rows ("M5", "M1", "M4"); empty for labels without one.
QString providerCode(const QString& label);
bool hasSendForm(const QString& label);

// --- Requests (user, password, number and reference are URL-encoded) ---------------
QString accountDigest(const QString& user, const QString& password, const QString& number = {});
// The number as a provider receives it: without a leading "+".
QString providerNumber(const QString& number);
// Empty when the label has no balance request.
QString balanceUrl(const QString& label, const QString& user, const QString& password);
// Empty when the label has no send form. text already carries the footer.
QString sendUrl(const QString& label, const QString& baseAddress, const QString& user, const QString& password,
                const QString& number, const QString& text);
// Empty for a provider code without a report request.
QString reportUrl(const QString& providerCode, const QString& baseAddress, const QString& reference);
// The URL with every credential and the message text replaced, fit for a log line.
QString redactUrl(const QString& url);

// --- Replies ----------------------------------------------------------------------------
// The page reduced to its text (tags removed, common entities decoded), at most 1024 characters.
QString pageText(const QByteArray& page);

struct BalanceReply {
    bool read = false;  // false: the label's balance answer is not read
    long code = 0;      // 0 success, else the refusal's code
    QString balance;    // balance text on success
};
BalanceReply readBalanceReply(const QString& label, const QString& reply);

struct SendReply {
    bool read = false;
    long code = 0;  // 0 accepted
    QString reference;
};
SendReply readSendReply(const QString& label, const QString& reply);

struct ReportReply {
    bool read = false;
    long code = 0;  // 901701 delivered
    bool balanceUsedUp = false;
};
ReportReply readReportReply(const QString& providerCode, const QString& reply);

// --- Balance requests -------------------------------------------------------------------
struct Account {
    QString label, user, password, address;
};
// The saved account (glom:: MASKING_PROVIDER, _USER, _PASSWORD, _PROVIDER_WEB_ADDRESS).
Account savedAccount();
bool accountComplete(const Account& a);  // label, user and password given
// State 1 (raised) or 2 (running).
bool balanceRequestPending();
// Raises a balance request for the account (copies first, state 1 last) unless one is
// pending; false then, and the caller tries again once it has ended.
bool raiseBalanceRequest(const Account& account);
// Asks the dispatcher for the saved account's balance at its next free moment (after a test
// of unsaved values replaced it).
void requestSavedAccountBalance();
bool takeSavedAccountBalanceWish();

// Balance text as a whole number: "12,500", "12.500" and "12500" are 12500; a decimal
// part ("1500.00") is dropped; a text without digits reads as 0, "-1" as -1.
long long balanceNumber(const QString& text);

}  // namespace mask

// Text shown for a result code of a label; empty when the label's table has none.
QString GET_STRING_ERROR_MASKING(long code, const QString& label);

// --- Account -------------------------------------------------------------------------------
// The password ("MASKPWD") is kept enciphered by the settings store itself.
// Reads the gateway addresses ("MASKGW_...") from the settings table; missing keys keep their defaults.
void MASKING_LOAD_GATEWAYS();

// --- Threads ---------------------------------------------------------------------------------
// Each runs on the calling thread until glo::FLAG_EXIT_PROGRAM is set (the send thread also
// ends when glom::MASKING_WINDOW_THREAD1_STATUS is 2). The dispatcher starts each balance
// request on a thread of its own and waits for them before it returns.
void SMS_DIALOG_MASKING();
void MASKING_SEND_SMS_THREAD1();
void MASKING_GET_DELIVERED();
// One balance request with the given account; ends with state 4 or 5.
void MASKING_GET_BALANCE(const QString& label, const QString& user, const QString& password);

// Tray notices of the dispatcher ("SMS MASKING"): kind "2" sent, "error" a masking error.
// Without a notifier they go to POPUP_TRAY and POPUP_TRAY_ERROR_MODEM_MASKING.
using MaskingNotifier = std::function<void(const QString& title, const QString& text, const QString& kind)>;
void setMaskingNotifier(MaskingNotifier notifier);

// Starts the dispatcher, the delivery poll and (when glom::MASKING_JUMLAH_THREAD >= 1) the send
// thread, each on a thread of its own. Stop: set glo::FLAG_EXIT_PROGRAM, then join.
void startMaskingThreads();
void joinMaskingThreads();

// --- Windows (GUI thread) -----------------------------------------------------------------------
// "Seting SMS Masking"; flag "1" registers it as window kind 122 (an open one is raised instead).
void KONFIGURASI_AKUN_MASKING(const QString& flag);
namespace mask {
struct LoginResult {
    QString label, user, password, address;  // all empty when the user left without logging in
};
// Registers the account window (kind 122) with the window table; called by MASK_INIT.
void registerMaskingWindows();
// The progress dialog's tick (1000 ms; shorter in tests).
void setProgressDialogTickMs(int ms);
}  // namespace mask
mask::LoginResult MASKING_LOGIN(const QString& label, const QString& user);
// True when the user confirmed with the right code.
bool MASKING_KONFIRMASI_PENGIRIMAN_SMS();
// "Proses.....": mode 1 waits for the balance request (after raise() succeeded, when given:
// it is tried on every tick until a pending request has ended); modes 2 to 11 wait for the
// program's exit. False when the user closed it before its wait ended.
bool DLG_PROGRESS_MASKING(const QString& text, std::uint8_t mode, std::function<bool()> raise = {});
void MAIN_MASK();

// Library lifetime: once per process.
void MASK_INIT();
void MASK_KILL();

}  // namespace tavo
