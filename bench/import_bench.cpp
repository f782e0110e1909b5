// Contact import figures: 100 000 contacts from a CSV file (cities, provinces, salutations,
// every contact into one group) read, checked and written, against a bare LOAD DATA LOCAL
// INFILE of the same rows into kontak and kontak_grup; then the same file again with
// overwrite on. A plain program: each figure once.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_database.h"
#include "common/db.h"
#include "common/glo_settings.h"
#include "importexport/import_contact.h"
#include "services/ulk.h"
#include "utility/vum.h"

using namespace tavo;
using namespace tavo::vadrel;

namespace {

constexpr long CONTACTS = 100000;

QString cityOf(long i) { return QStringLiteral("Kota %1").arg(i % 500); }
QString provinceOf(long i) { return QStringLiteral("Propinsi %1").arg(i % 34); }
QString salutationOf(long i) {
    static const char* s[] = {"Bapak", "Ibu", "Sdr", "Sdri", "Kak"};
    return QString::fromLatin1(s[i % 5]);
}
QString numberOf(long i) { return QStringLiteral("+62812%1").arg(10000000 + i); }

bool writeCsv(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray out = "Nama;No. Handphone;Alamat;Kota;Propinsi;Sapaan;Tgl. Lahir;Keterangan\r\n";
    for (long i = 1; i <= CONTACTS; ++i) {
        out += QStringLiteral("Pelanggan %1;%2;Jl. Contoh No. %1;%3;%4;%5;%6-05-1990;catatan %1\r\n")
                   .arg(i)
                   .arg(numberOf(i), cityOf(i), provinceOf(i), salutationOf(i))
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .toUtf8();
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
    return true;
}

// The same rows as the import leaves them, as tab-separated files for LOAD DATA.
bool writeLoadFiles(const QString& kontak, const QString& members) {
    QFile k(kontak), m(members);
    if (!k.open(QIODevice::WriteOnly) || !m.open(QIODevice::WriteOnly)) return false;
    QByteArray kb, mb;
    for (long i = 1; i <= CONTACTS; ++i) {
        kb += QStringLiteral("%1\tPelanggan %1\tJl. Contoh No. %1\t%2\t%3\t%4\t1990-05-%5\tcatatan %1\n")
                  .arg(i)
                  .arg(numberOf(i))
                  .arg(i % 500 + 1)
                  .arg(i % 34 + 1)
                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                  .toUtf8();
        mb += QByteArray::number(qlonglong(i)) + "\t1\n";
    }
    return k.write(kb) == kb.size() && m.write(mb) == mb.size();
}

void clearTables() {
    for (const char* t : {"kontak_grup", "kontak", "kota", "propinsi", "sapaan", "buffer_table"})
        dbExec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
}

double loadDataSeconds(const QString& kontak, const QString& members) {
    const QString name = QStringLiteral("bench_load");
    {
        QSqlDatabase db = addDbConnection(name, dbParams(), 30);
        if (!db.open()) {
            std::fprintf(stderr, "load connection: %s\n", qPrintable(db.lastError().text()));
            return -1;
        }
        QSqlQuery q(db);
        QElapsedTimer t;
        t.start();
        const bool ok =
            q.exec(QStringLiteral("load data local infile '%1' into table kontak (id_kontak, nama_kontak, alamat_kontak, "
                                  "no_handphone, id_kota, id_propinsi, tgl_lahir, keterangan)")
                       .arg(kontak)) &&
            q.exec(QStringLiteral("load data local infile '%1' into table kontak_grup (id_kontak, id_grup)").arg(members));
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (!ok) std::fprintf(stderr, "load data: %s\n", qPrintable(q.lastError().text()));
        q.finish();
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return ok ? s : -1;
    }
}

double importSeconds(const QString& csv, bool overwrite, long* written, bool* ok) {
    ContactImportOptions o;
    o.FILENAME_CSV = csv;
    o.OPT_CSV_PEMISAH_KOLOM = QStringLiteral(";");
    o.OPT_GRUP = QStringLiteral("1");
    o.ID_GRUP = 1;
    o.CHK_OVERWRITE_EXCEL = overwrite ? QStringLiteral("Y") : QStringLiteral("T");
    QElapsedTimer t;
    t.start();
    const CsvContents rows = readContactCsv(o);
    const double read = double(t.nsecsElapsed()) / 1e9;
    MatchTable m = contactMatchTable();
    HeaderList titles;
    for (const HeaderEntry& h : rows.names) titles.append(h);
    autoMatchContacts(&m, titles);
    VerifyResult v = verifyContactCsv(rows.rows, m, o);
    const double checked = double(t.nsecsElapsed()) / 1e9;
    const WriteResult w = writeContacts(&v.rows, ImportSource::Csv, o);
    std::printf("  read %.2f s, check %.2f s, write %.2f s\n", read, checked - read, double(t.nsecsElapsed()) / 1e9 - checked);
    *written = w.written;
    *ok = v.ok && w.ok && long(v.rows.size()) == CONTACTS;
    return double(t.nsecsElapsed()) / 1e9;
}

void figures(const QString& folder) {
    const QString csv = folder + QStringLiteral("/kontak.csv");
    const QString kontak = folder + QStringLiteral("/kontak.tsv");
    const QString members = folder + QStringLiteral("/kontak_grup.tsv");
    if (!writeCsv(csv) || !writeLoadFiles(kontak, members)) {
        std::fprintf(stderr, "cannot write the files\n");
        return;
    }
    if (!bench::freshDatabase()) return;
    dbExec(QStringLiteral("insert into grup(id_grup, nama_grup) values(1, 'Pelanggan')"));
    clearTables();
    const double load = loadDataSeconds(kontak, members);
    const long loaded = dbScalar(QStringLiteral("select count(*) from kontak")).toLongLong();
    clearTables();
    long written = 0;
    bool ok = false;
    const double import = importSeconds(csv, false, &written, &ok);
    const long contacts = dbScalar(QStringLiteral("select count(*) from kontak")).toLongLong();
    const long memberships = dbScalar(QStringLiteral("select count(*) from kontak_grup")).toLongLong();
    std::printf("LOAD DATA LOCAL INFILE of %ld contacts and memberships: %.2f s\n", loaded, load);
    std::printf("import of %ld contacts from CSV (read, checked, written; cities, provinces, salutations, one group): "
                "%.2f s, %s; %ld contacts, %ld memberships\n",
                CONTACTS, import, ok ? "no failure" : "FAILURES", contacts, memberships);
    if (load > 0) std::printf("ratio import / LOAD DATA: %.2f (target at most 2)\n", import / load);
    const double again = importSeconds(csv, true, &written, &ok);
    std::printf("the same file again with overwrite on: %.2f s, %s\n", again, ok ? "no failure" : "FAILURES");
    bench::dropDatabase();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    bench::useBenchHome(home);
    if (!bench::startBenchServer()) return 1;
    glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
    figures(home.path());
    bench::stopBenchServer();
    return 0;
}
