// Contact import figures: 100 000 contacts from a CSV file (cities, provinces, salutations,
// every contact into one group) read, checked and written, against a bare LOAD DATA LOCAL
// INFILE of the rows the import left into the emptied kontak and kontak_grup (checked equal
// by their checksums); then the same file again with overwrite on. A plain program: each
// figure once.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_database.h"
#include "common/db.h"
#include "common/glo_settings.h"
#include "importexport/import_bulk_load.h"
#include "importexport/import_contact.h"
#include "services/ulk.h"
#include "utility/vum.h"

using namespace tavo;
using namespace tavo::vadrel;

namespace {

constexpr long CONTACTS = 100000;

// The remainders make few distinct values repeat over many rows: 500 cities, 34 provinces and 5
// salutations for 100000 contacts.
QString cityOf(long i) { return QStringLiteral("Kota %1").arg(i % 500); }
QString provinceOf(long i) { return QStringLiteral("Propinsi %1").arg(i % 34); }
QString salutationOf(long i) {
    static const char* s[] = {"Bapak", "Ibu", "Sdr", "Sdri", "Kak"};
    return QString::fromLatin1(s[i % 5]);
}
// The added base keeps each number at eight digits after the prefix, from 10000001 to 10100000, so
// all have the same length and none occurs twice.
QString numberOf(long i) { return QStringLiteral("+62812%1").arg(10000000 + i); }

bool writeCsv(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray out = "Nama;No. Handphone;Alamat;Kota;Propinsi;Sapaan;Tgl. Lahir;Keterangan\r\n";
    for (long i = 1; i <= CONTACTS; ++i) {
        // The first arg fills every %1, the call with four texts fills %2 to %5 in one pass, and
        // the last fills %6. The day is 1 + i mod 28 with two digits, so it always exists in May:
        // row 1 gets 02, row 28 gets 01.
        out += QStringLiteral("Pelanggan %1;%2;Jl. Contoh No. %1;%3;%4;%5;%6-05-1990;catatan %1\r\n")
                   .arg(i)
                   .arg(numberOf(i), cityOf(i), provinceOf(i), salutationOf(i))
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .toUtf8();
        // Written out in pieces of about 1 MiB, so the file is never held in memory as a whole.
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
    return true;
}

// The rows the import left in a table, every column, as a tab-separated file for LOAD DATA;
// columns gets the table's column list.
bool dumpTable(const QString& table, const QString& path, QString* columns) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QSqlQuery q(threadDb());
    // Keeps Qt from storing the rows already passed, which reading 100000 of them once doesn't
    // need.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from %1").arg(table))) return false;
    QStringList names;
    // The column names are known as soon as the query has run, before the first row. Their order
    // is the order of the fields below, and LOAD DATA gets the same list, so the two can't drift
    // apart.
    for (int c = 0; c < q.record().count(); ++c) names << q.record().fieldName(c);
    *columns = names.join(QStringLiteral(", "));
    QByteArray out;
    while (q.next()) {
        for (int c = 0; c < names.size(); ++c) {
            out += bulkField(q.value(c));
            // A tab between fields and a line feed after the last are the defaults of LOAD DATA,
            // so its statement needs no clause for separators.
            out += c + 1 == names.size() ? '\n' : '\t';
        }
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    // The remainder must go out in full. An empty table succeeds as well: 0 bytes written equal a
    // size of 0.
    return f.write(out) == out.size();
}

// The rows the import writes; the cities, provinces and salutations it made stay.
void clearImported() {
    // The memberships go before the contacts they refer to.
    for (const char* t : {"kontak_grup", "kontak", "buffer_table"}) dbExec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
}

void clearTables() {
    clearImported();
    for (const char* t : {"kota", "propinsi", "sapaan"}) dbExec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
}

// Column 0 of the answer is the table name and column 1 its checksum. The two are joined in a
// fixed order, so equal strings mean that both tables match.
QString checksums() {
    QStringList out;
    for (const Row& r : dbSelect(QStringLiteral("checksum table kontak, kontak_grup"))) out << r.value(1).toString();
    return out.join(u' ');
}

double loadDataSeconds(const QString& kontak, const QString& kontakColumns, const QString& members,
                       const QString& memberColumns) {
    const QString name = QStringLiteral("bench_load");
    {
        // A connection of its own, opened before the clock starts, so that connecting is not part
        // of the load time.
        QSqlDatabase db = addDbConnection(name, dbParams(), 30);
        if (!db.open()) {
            std::fprintf(stderr, "load connection: %s\n", qPrintable(db.lastError().text()));
            return -1;
        }
        QSqlQuery q(db);
        QElapsedTimer t;
        t.start();
        const bool ok =
            q.exec(QStringLiteral("load data local infile '%1' into table kontak character set utf8mb4 (%2)")
                       .arg(kontak, kontakColumns)) &&
            q.exec(QStringLiteral("load data local infile '%1' into table kontak_grup (%2)").arg(members, memberColumns));
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (!ok) std::fprintf(stderr, "load data: %s\n", qPrintable(q.lastError().text()));
        // The query must let go of the connection and db must be emptied before removeDatabase; Qt
        // otherwise warns that the connection is still in use.
        q.finish();
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return ok ? s : -1;
    }
}

// Runs the whole import: read the file, match its titles to the contact fields, verify the rows,
// write them. ok needs both the check and the writing to succeed and all CONTACTS rows to come out
// of the check, so a shortened import doesn't pass as a fast one.
double importSeconds(const QString& csv, bool overwrite, long* written, bool* ok) {
    ContactImportOptions o;
    o.FILENAME_CSV = csv;
    o.OPT_CSV_PEMISAH_KOLOM = QStringLiteral(";");
    o.OPT_GRUP = QStringLiteral("1");
    // The group that figures inserts with id 1; it has to exist before the import.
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
    // One clock runs through all steps, so each step is a difference: readings of 1.0 s after
    // reading and 3.0 s after checking print a check of 2.0 s. Matching the titles counts as
    // checking.
    std::printf("  read %.2f s, check %.2f s, write %.2f s\n", read, checked - read, double(t.nsecsElapsed()) / 1e9 - checked);
    *written = w.written;
    *ok = v.ok && w.ok && long(v.rows.size()) == CONTACTS;
    return double(t.nsecsElapsed()) / 1e9;
}

void figures(const QString& folder) {
    const QString csv = folder + QStringLiteral("/kontak.csv");
    const QString kontak = folder + QStringLiteral("/kontak.tsv");
    const QString members = folder + QStringLiteral("/kontak_grup.tsv");
    if (!writeCsv(csv)) {
        std::fprintf(stderr, "cannot write the CSV file\n");
        return;
    }
    if (!bench::freshDatabase()) return;
    dbExec(QStringLiteral("insert into grup(id_grup, nama_grup) values(1, 'Pelanggan')"));
    // Empties the cities, provinces and salutations as well, so that the first import has to
    // create them itself.
    clearTables();
    long written = 0;
    bool ok = false;
    const double import = importSeconds(csv, false, &written, &ok);
    const long contacts = dbScalar(QStringLiteral("select count(*) from kontak")).toLongLong();
    const long memberships = dbScalar(QStringLiteral("select count(*) from kontak_grup")).toLongLong();
    // Taken before the tables are emptied; the baseline is compared with it below.
    const QString imported = checksums();

    // The baseline: the very rows the import left, loaded bare into the emptied tables.
    QString kontakColumns, memberColumns;
    if (!dumpTable(QStringLiteral("kontak"), kontak, &kontakColumns) ||
        !dumpTable(QStringLiteral("kontak_grup"), members, &memberColumns)) {
        std::fprintf(stderr, "cannot write the files\n");
        return;
    }
    // Has to follow both dumps, which read these tables. The cities, provinces and salutations
    // stay, so values in the loaded rows that refer to them still fit.
    clearImported();
    const double load = loadDataSeconds(kontak, kontakColumns, members, memberColumns);
    // Shows that the bare load produced the same contents as the import; the ratio is a fair one
    // only then.
    const bool same = checksums() == imported;
    std::printf("LOAD DATA LOCAL INFILE of the imported rows (%ld contacts, %ld memberships): %.2f s, tables %s\n",
                contacts, memberships, load, same ? "equal to the import's" : "DIFFERENT from the import's");
    std::printf("import of %ld contacts from CSV (read, checked, written; cities, provinces, salutations, one group): "
                "%.2f s, %s\n",
                CONTACTS, import, ok ? "no failure" : "FAILURES");
    // A failed load gives -1 and gets no ratio. An import of 3 s against a load of 1.5 s gives
    // 2.00, just within the target.
    if (load > 0) std::printf("ratio import / LOAD DATA: %.2f (target at most 2)\n", import / load);
    // The baseline has just put the same contacts back, so this run meets existing numbers and
    // measures overwriting.
    const double again = importSeconds(csv, true, &written, &ok);
    std::printf("the same file again with overwrite on: %.2f s, %s\n", again, ok ? "no failure" : "FAILURES");
    bench::dropDatabase();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // TAVO_BENCH_HOME moves the program's data folder, but the CSV and dump files still go to the
    // temporary folder passed to figures.
    bench::useBenchHome(home);
    if (!bench::startBenchServer()) return 1;
    glo::PREFIX_NEGARA.set(QStringLiteral("+62"));
    figures(home.path());
    bench::stopBenchServer();
    return 0;
}
