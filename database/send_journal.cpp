/*
 * Keeps the state of running SMS sends in a map in memory and mirrors every change to a file that
 * survives a kill. A send goes through attempt, progress and accepted, each appending the entry's
 * full state, until clear ends it; load rebuilds the map by replaying those lines. Changes take
 * the lock file first and the mutex second, while lookups take only the mutex and read the map.
 * commitAcceptedSend settles an accepted entry against the outbox and sent tables and then clears
 * it.
 */
#include "database/send_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

#include "common/clock.h"
#include "common/db.h"
#include "common/glo_paths.h"
#include "database/rows_message.h"

namespace tavo {
namespace {

using Key = std::tuple<QString, QString, long>;  // database, channel, outbox id

Key keyOf(const SendJournalEntry& e) { return {e.database, e.channel, e.idOutbox}; }

QString currentDatabase() { return dbParams().database; }

QString sysError(const char* what) { return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)); }

// Compact JSON escapes line breaks inside the text, so a record always stays on one line, which
// replay relies on when it splits at '\n'. fromEarlierRun is not stored; replay sets it.
QByteArray encode(const SendJournalEntry& e) {
    QJsonObject o;
    o[QStringLiteral("ch")] = e.channel;
    o[QStringLiteral("db")] = e.database;
    o[QStringLiteral("id")] = qint64(e.idOutbox);
    o[QStringLiteral("hw")] = qint64(e.idHardware);
    o[QStringLiteral("no")] = e.number;
    o[QStringLiteral("tx")] = e.text;
    o[QStringLiteral("fl")] = e.flash;
    o[QStringLiteral("cr")] = e.concatReference;
    o[QStringLiteral("pt")] = e.parts;
    o[QStringLiteral("pa")] = e.partsAccepted;
    o[QStringLiteral("rf")] = e.references;
    o[QStringLiteral("cd")] = e.code;
    o[QStringLiteral("ws")] = e.writeSent;
    o[QStringLiteral("ac")] = e.accepted;
    o[QStringLiteral("st")] = e.started.toString(Qt::ISODateWithMs);
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray encodeClear(const Key& k) {
    QJsonObject o;
    o[QStringLiteral("clear")] = true;
    o[QStringLiteral("db")] = std::get<0>(k);
    o[QStringLiteral("ch")] = std::get<1>(k);
    o[QStringLiteral("id")] = qint64(std::get<2>(k));
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Replays the lines of a journal file into live entries; lines that do not parse (a write
// cut short by a kill) are skipped.
std::map<Key, SendJournalEntry> replay(const QByteArray& data) {
    // Later lines win. With attempt 7, progress 7, clear 7 and attempt 8 in the file, only entry 8
    // is left.
    std::map<Key, SendJournalEntry> live;
    for (const QByteArray& line : data.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        QJsonParseError perr;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &perr);
        if (perr.error != QJsonParseError::NoError || !doc.isObject()) continue;
        const QJsonObject o = doc.object();
        const Key k{o.value(QStringLiteral("db")).toString(), o.value(QStringLiteral("ch")).toString(),
                    static_cast<long>(o.value(QStringLiteral("id")).toInteger())};
        // A record without a channel or with outbox id 0 has no usable key and is dropped, clear
        // lines included.
        if (std::get<1>(k).isEmpty() || std::get<2>(k) == 0) continue;
        if (o.value(QStringLiteral("clear")).toBool()) {
            live.erase(k);
            continue;
        }
        SendJournalEntry e;
        e.database = std::get<0>(k);
        e.channel = std::get<1>(k);
        e.idOutbox = std::get<2>(k);
        e.idHardware = static_cast<long>(o.value(QStringLiteral("hw")).toInteger());
        e.number = o.value(QStringLiteral("no")).toString();
        e.text = o.value(QStringLiteral("tx")).toString();
        e.flash = o.value(QStringLiteral("fl")).toBool();
        // The fallbacks here and below match the defaults of SendJournalEntry, so a line lacking a
        // field gives the same entry as one never set.
        e.concatReference = o.value(QStringLiteral("cr")).toInt(-1);
        e.parts = o.value(QStringLiteral("pt")).toInt(1);
        e.partsAccepted = o.value(QStringLiteral("pa")).toInt();
        e.references = o.value(QStringLiteral("rf")).toString();
        e.code = o.value(QStringLiteral("cd")).toString();
        e.writeSent = o.value(QStringLiteral("ws")).toBool(true);
        e.accepted = o.value(QStringLiteral("ac")).toBool();
        e.started = QDateTime::fromString(o.value(QStringLiteral("st")).toString(), Qt::ISODateWithMs);
        e.fromEarlierRun = true;
        live[k] = e;
    }
    return live;
}

bool readAll(int fd, QByteArray* out) {
    out->clear();
    if (::lseek(fd, 0, SEEK_SET) < 0) return false;
    char buf[65536];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) return true;
        out->append(buf, static_cast<qsizetype>(r));
    }
}

// A write may take only part of the data, so the loop goes on from where it stopped. A signal
// before the first byte (EINTR) is a retry, not an error.
bool writeAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, static_cast<size_t>(left));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        left -= w;
    }
    return true;
}

// Holds the journal's lock file: one writer at a time, across processes too.
class FileLock {
public:
    explicit FileLock(const QString& path) {
        // The lock sits on a separate ".lock" file because rewrite replaces the journal by rename:
        // a lock on the journal itself would stay with the old file while others lock the new one.
        // Each FileLock opens its own descriptor, so flock also keeps threads of one process
        // apart.
        fd_ = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FileLock() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

constexpr qint64 kRewriteAfter = 1 << 20;  // bytes appended before the file is written anew

}  // namespace

// The mutex guards all the other fields. It is not recursive, so a method holding it must not call
// another one that locks it.
struct SendJournal::Impl {
    mutable std::mutex mutex;
    std::map<Key, SendJournalEntry> live;
    std::set<Key> given;  // earlier-run entries already given by takeUnfinishedOfEarlierRun
    // Bytes this process has added since the last rewrite, not the size of the file.
    qint64 appended = 0;
    bool loaded = false;
};

SendJournal::SendJournal(QString path) : d_(new Impl), path_(std::move(path)) {}

SendJournal::~SendJournal() { delete d_; }

namespace {

// Writes the live entries of the file into a new file and puts it in place.
bool rewrite(const QString& path, const std::map<Key, SendJournalEntry>& live, QString* error) {
    QByteArray data;
    for (const auto& [k, e] : live) data += encode(e);
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".new"));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = sysError("open");
        return false;
    }
    // The data must be on disk before the rename, or a crash could leave the journal's name on a
    // file with missing content.
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close may change errno, and sysError below needs the value of the failed write or fsync.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (!ok || ::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        if (error) *error = sysError("write");
        ::unlink(tmp.constData());
        return false;
    }
    // The rename is an entry in the folder, so the folder is flushed as well to make it last. A
    // failure here is not reported, as the new file is already in place.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Appends one line and flushes it. A line left unfinished by a kill is closed first, so
// that it cannot swallow this one.
bool append(const QString& path, const QByteArray& line, QString* error) {
    // The file is opened by path for each line, because another process may have put a new file in
    // place since the last one. Read access is needed for the pread below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = sysError("open");
        return false;
    }
    QByteArray data = line;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size > 0) {
        char last = '\n';
        // If the file ends in a torn {"ch":"mod, the added '\n' makes that a line of its own,
        // which replay skips, and the new record starts on a fresh line.
        if (::pread(fd, &last, 1, size - 1) == 1 && last != '\n') data.prepend('\n');
    }
    const bool ok = writeAll(fd, data) && ::fdatasync(fd) == 0;
    if (!ok && error) *error = sysError("write");
    ::close(fd);
    return ok;
}

}  // namespace

bool SendJournal::load(QString* error) {
    // The folder must exist before FileLock can create its lock file in it.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    FileLock lock(path_);
    std::lock_guard g(d_->mutex);
    d_->loaded = true;
    d_->live.clear();
    d_->given.clear();
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        if (error) *error = sysError("open");
        return false;
    }
    QByteArray data;
    const bool read = readAll(fd, &data);
    ::close(fd);
    if (!read) {
        if (error) *error = sysError("read");
        return false;
    }
    d_->live = replay(data);
    d_->appended = 0;
    // Writing the file anew drops cleared, superseded and torn lines, so it starts each run at its
    // smallest.
    return rewrite(path_, d_->live, error);
}

// The journal sets the database and the run flag itself, whatever the caller passed; the start
// time and code are filled in only when missing. As the entry replaces one with the same key and
// counts as written by this run, takeUnfinishedOfEarlierRun no longer reports that row.
bool SendJournal::attempt(SendJournalEntry e, QString* error) {
    e.database = currentDatabase();
    e.fromEarlierRun = false;
    if (!e.started.isValid()) e.started = clock::now();
    if (e.code.isEmpty()) e.code = QStringLiteral("M0");
    // The file lock comes before the mutex everywhere. A thread waiting for another process
    // therefore does not hold the mutex, and lookups can go on meanwhile.
    FileLock lock(path_);
    std::lock_guard g(d_->mutex);
    const QByteArray line = encode(e);
    d_->live[keyOf(e)] = e;
    d_->appended += line.size();
    return append(path_, line, error);
}

// partsAccepted and references are the totals so far, not additions: after the second of three
// parts the caller passes 2 and both references. Without a preceding attempt in the current
// database the call fails and writes nothing.
bool SendJournal::progress(const QString& channel, long idOutbox, int partsAccepted, const QString& references,
                           QString* error) {
    FileLock lock(path_);
    std::lock_guard g(d_->mutex);
    auto it = d_->live.find({currentDatabase(), channel, idOutbox});
    if (it == d_->live.end()) {
        if (error) *error = QStringLiteral("no attempt of outbox ") + QString::number(idOutbox);
        return false;
    }
    it->second.partsAccepted = partsAccepted;
    it->second.references = references;
    const QByteArray line = encode(it->second);
    d_->appended += line.size();
    return append(path_, line, error);
}

bool SendJournal::accepted(const QString& channel, long idOutbox, const QString& reference, QString* error) {
    FileLock lock(path_);
    std::lock_guard g(d_->mutex);
    auto it = d_->live.find({currentDatabase(), channel, idOutbox});
    if (it == d_->live.end()) {
        if (error) *error = QStringLiteral("no attempt of outbox ") + QString::number(idOutbox);
        return false;
    }
    it->second.accepted = true;
    // Acceptance covers the whole message, so the count is set to parts even if progress was not
    // called for the last one.
    it->second.partsAccepted = it->second.parts;
    it->second.references = reference;
    const QByteArray line = encode(it->second);
    d_->appended += line.size();
    return append(path_, line, error);
}

bool SendJournal::clear(const QString& channel, long idOutbox, QString* error) {
    FileLock lock(path_);
    std::lock_guard g(d_->mutex);
    const Key k{currentDatabase(), channel, idOutbox};
    // Clearing an entry that is not live succeeds without touching the file, so a repeated clear
    // does no harm.
    if (d_->live.erase(k) == 0) return true;
    const QByteArray line = encodeClear(k);
    if (!append(path_, line, error)) return false;
    d_->appended += line.size();
    if (d_->appended > kRewriteAfter) {
        // Written anew from the file itself: other processes may have entries in it.
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        QByteArray data;
        // The clear line is already on disk, so a failed rewrite does not fail the call. appended
        // then keeps its value and the next clear that writes a line tries again.
        if (fd >= 0 && readAll(fd, &data) && rewrite(path_, replay(data), nullptr)) d_->appended = 0;
        if (fd >= 0) ::close(fd);
    }
    return true;
}

// Answers from memory: entries that other processes wrote after load are not seen here.
std::vector<SendJournalEntry> SendJournal::entries(const QString& channel) const {
    const QString db = currentDatabase();
    std::lock_guard g(d_->mutex);
    std::vector<SendJournalEntry> out;
    for (const auto& [k, e] : d_->live)
        if (e.database == db && (channel.isEmpty() || e.channel == channel)) out.push_back(e);
    return out;
}

std::optional<SendJournalEntry> SendJournal::entry(const QString& channel, long idOutbox) const {
    std::lock_guard g(d_->mutex);
    auto it = d_->live.find({currentDatabase(), channel, idOutbox});
    if (it == d_->live.end()) return std::nullopt;
    return it->second;
}

// The insert into given stands last in the condition, so a key is marked only when its entry is
// really handed out. Accepted entries are left out because their outcome is known; acceptedIds
// lists those.
std::vector<SendJournalEntry> SendJournal::takeUnfinishedOfEarlierRun(const QString& channel) {
    const QString db = currentDatabase();
    std::lock_guard g(d_->mutex);
    std::vector<SendJournalEntry> out;
    for (const auto& [k, e] : d_->live)
        if (e.database == db && e.channel == channel && e.fromEarlierRun && !e.accepted && d_->given.insert(k).second)
            out.push_back(e);
    return out;
}

std::vector<long> SendJournal::acceptedIds(const QString& channel) const {
    std::vector<long> ids;
    // entries locks the mutex itself, so it must not be held here.
    for (const SendJournalEntry& e : entries(channel))
        if (e.accepted) ids.push_back(e.idOutbox);
    return ids;
}

namespace {

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

std::unique_ptr<SendJournal>& instance() {
    static std::unique_ptr<SendJournal> j;
    return j;
}

}  // namespace

// Creation and loading happen under the instance mutex, so two threads asking at once get the same
// loaded journal. The result of load is not passed on; after a failed read the journal starts
// empty.
SendJournal& sendJournal() {
    std::lock_guard g(instanceMutex());
    auto& j = instance();
    if (!j) {
        j = std::make_unique<SendJournal>(glo::ROOT_USER_PUBLIC.get() + QStringLiteral("/send_journal.dat"));
        j->load();
    }
    return *j;
}

// The previous journal is destroyed here, so references obtained from sendJournal() before this
// call must no longer be used.
void setSendJournalPath(const QString& path) {
    std::lock_guard g(instanceMutex());
    auto j = std::make_unique<SendJournal>(path);
    j->load();
    instance() = std::move(j);
}

bool commitAcceptedSend(const SendJournalEntry& e, QString* error) {
    // Every thread retries the marks of the others: one commit at a time, and a mark another
    // thread has committed meanwhile is done.
    static std::mutex oneAtATime;
    std::lock_guard lock(oneAtATime);
    // The journal is asked again rather than trusting e, which may be a copy taken before another
    // thread finished the commit.
    if (const auto now = sendJournal().entry(e.channel, e.idOutbox); !now || !now->accepted) return true;
    // A commit whose answer was lost (or a clear that did not reach the file) leaves the mark
    // behind with its outbox row gone: the sent row is there already, only the mark goes.
    DbQuery q;
    if (!q.exec(QStringLiteral("select count(*) from outbox where id_outbox = ?"), {qlonglong(e.idOutbox)})) {
        if (error) *error = q.error();
        return false;
    }
    bool done = false;
    if (q.next() && q.value(0).toLongLong() == 0) {
        if (!e.writeSent) {
            done = true;
        } else {
            // Looks for the sent row by its content, with number and text cut to 20 and 1600
            // characters, and an hour of slack before the start: for a send begun at 10:00, rows
            // from 09:00 on count. Without a match the commit below is carried out.
            if (!q.exec(QStringLiteral("select count(*) from sent where no_handphone = ? and pesan_sms = ? and "
                                       "id_hardware = ? and tanggal >= ?"),
                        {e.number.left(20), e.text.left(1600), qlonglong(e.idHardware),
                         e.started.addSecs(-3600)})) {
                if (error) *error = q.error();
                return false;
            }
            done = q.next() && q.value(0).toLongLong() > 0;
        }
    }
    if (!done) {
        if (e.writeSent) {
            // On failure the mark stays in the journal, so a later call can try again.
            if (COMMIT_SENT_OUTBOX(e.idOutbox, e.idHardware, e.number, e.text, e.references, e.code) != 1) {
                if (error) *error = QStringLiteral("Commit_Sent_Outbox failed");
                return false;
            }
        } else if (!q.exec(QStringLiteral("delete from outbox where id_outbox = ?"), {qlonglong(e.idOutbox)})) {
            if (error) *error = q.error();
            return false;
        }
    }
    QString err;
    // A failed clear is reported in error, yet the result stays true because the database part is
    // done. If the mark comes back at the next load, the outbox check above recognises it as
    // settled.
    if (!sendJournal().clear(e.channel, e.idOutbox, &err) && error) *error = err;
    return true;
}

}  // namespace tavo
