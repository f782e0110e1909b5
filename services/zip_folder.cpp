// Folders and zip archives on libzip.
#include "services/zip_folder.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

QString zipError(zip_error_t* e) { return QString::fromLocal8Bit(zip_error_strerror(e)); }

// The error is kept inside the archive handle, so it must be read before zip_discard frees that
// handle.
QString archiveError(zip_t* za) { return zipError(zip_get_error(za)); }

int archiveCode(zip_t* za) { return zip_error_code_zip(zip_get_error(za)); }

// A path we may remove: absolute, not the root, not a link.
bool removablePath(const QString& folder) {
    if (folder.trimmed().isEmpty()) return false;
    // Cleaning comes before the tests, so that "/a/.." is recognised as the root and a trailing
    // slash does not hide a link.
    const QString clean = QDir::cleanPath(folder.trimmed());
    if (!QDir::isAbsolutePath(clean) || clean == QLatin1String("/")) return false;
    return !QFileInfo(clean).isSymLink();
}

// An entry name that stays inside the destination.
bool safeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\')) return false;
    if (name.size() > 1 && name[1] == u':') return false;  // "C:..."
    // Both kinds of slash separate parts, and only a whole part of two dots is refused: "a/../b"
    // and "a\..\b" fail, while "a..b" passes.
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (part == QLatin1String("..")) return false;
    return true;
}

// Handed to the libzip callbacks as their user pointer, so it has to live until zip_close or
// zip_discard is done with the archive.
struct ProgressState {
    const ZipProgress* progress = nullptr;
    long step = 0;
    long steps = 0;
};

void onProgress(zip_t*, double done, void* ud) {
    auto* s = static_cast<ProgressState*>(ud);
    // libzip gives the finished share as 0.0 to 1.0, which becomes thousandths: 0.25 is reported
    // as 250 of 1000. The file count stays at its maximum, since all entries have been added by
    // then.
    if (s->progress && s->progress->report) s->progress->report(s->steps, s->steps, long(done * 1000), 1000);
}

int onCancel(zip_t*, void* ud) {
    auto* s = static_cast<ProgressState*>(ud);
    // A result other than 0 makes libzip abandon the zip_close in progress.
    return s->progress && s->progress->cancel && s->progress->cancel->load() ? 1 : 0;
}

// A null cancel pointer means that the work cannot be cancelled.
bool cancelled(const ZipProgress& p) { return p.cancel && p.cancel->load(); }

// Failures found by this code itself keep code 0; those from libzip carry its error code.
ZipOutcome failed(const QString& error, int code = 0) {
    ZipOutcome o;
    o.result = 3;
    o.code = code;
    o.error = error;
    return o;
}

// A failure told by a libzip error code.
ZipOutcome failedWithCode(int code) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    // The text belongs to ze, so it is copied into the outcome before zip_error_fini releases it.
    const ZipOutcome o = failed(zipError(&ze), code);
    zip_error_fini(&ze);
    return o;
}

}  // namespace

bool BUATDIRECTORY(const QString& folder) {
    if (folder.trimmed().isEmpty()) return false;
    return QDir().mkpath(folder.trimmed());
}

// Deletes the files directly inside the folder and then the folder itself. Subfolders are not
// entered: a folder that has one loses its own files but stays, and the result is false.
bool HAPUSDIRECTORY(const QString& folder) {
    if (!removablePath(folder)) return false;
    const QString clean = QDir::cleanPath(folder.trimmed());
    QDir dir(clean);
    // A folder that does not exist counts as deleted.
    if (!dir.exists()) return true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs);
    for (const QFileInfo& fi : entries) {
        // A link is removed itself (unlink), never followed.
        if (fi.isSymLink() || !fi.isDir()) ::unlink(QFile::encodeName(fi.absoluteFilePath()).constData());
    }
    // rmdir removes only an empty folder, so an entry that could not be unlinked also shows up
    // here as false.
    return ::rmdir(QFile::encodeName(clean).constData()) == 0;
}

// Packs the files directly inside the folder, without subfolders, into a new archive. The loop
// only registers the entries; their contents are read, compressed and encrypted in zip_close, so
// the source files must stay in place until then.
ZipOutcome zipFolder(const QString& folder, const QString& zipFileArg, const QString& passwordArg,
                     const QString& commentArg, const ZipProgress& progress) {
    QString zipFile = zipFileArg;
    while (zipFile.endsWith(u' ')) zipFile.chop(1);
    zipFile = zipFile.left(259);
    if (QFileInfo(zipFile).suffix().isEmpty()) zipFile += QStringLiteral(".zip");
    // unzipToFolder trims and cuts the password in the same way. The two must stay alike, or a
    // long password would no longer open its own archive.
    const QByteArray password = passwordArg.trimmed().left(64).toUtf8();
    QString comment = commentArg;
    while (comment.endsWith(u' ')) comment.chop(1);
    // 1023 UTF-16 units make at most 3069 bytes of UTF-8, which fits the 16-bit length field of
    // the archive comment.
    const QByteArray commentBytes = comment.left(1023).toUtf8();

    QDir dir(folder.trimmed());
    if (!dir.exists()) return failed(QStringLiteral("folder not found: %1").arg(folder));
    QFileInfoList files;
    // Links are left out, and so is the archive itself when it lies in the folder being packed.
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (!fi.isSymLink() && QFileInfo(fi.absoluteFilePath()) != QFileInfo(zipFile)) files << fi;

    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return failedWithCode(err);
    ProgressState state{&progress, 0, long(files.size())};
    // Callers pass the error text and code as arguments, so both are taken from za before it is
    // discarded here.
    auto giveUp = [&](const QString& why, int code) {
        zip_discard(za);  // no archive is written
        return failed(why, code);
    };
    for (const QFileInfo& fi : files) {
        if (cancelled(progress)) {
            ZipOutcome o = giveUp(QStringLiteral("cancelled"), 0);
            o.cancelled = true;
            return o;
        }
        zip_source_t* src = zip_source_file(za, QFile::encodeName(fi.absoluteFilePath()).constData(), 0, -1);
        if (!src) return giveUp(archiveError(za), archiveCode(za));
        const zip_int64_t idx = zip_file_add(za, fi.fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            // The archive takes ownership of the source only when zip_file_add succeeds; after a
            // failure it must be freed here.
            zip_source_free(src);
            return giveUp(archiveError(za), archiveCode(za));
        }
        if (zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 9) != 0)
            return giveUp(archiveError(za), archiveCode(za));
        if (!password.isEmpty() &&
            zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, password.constData()) != 0)
            return giveUp(archiveError(za), archiveCode(za));
        ++state.step;
        // Registering is quick, so with 5 files the count runs from 1 to 5 while the second value
        // stays at 0. That value moves only during zip_close.
        if (progress.report) progress.report(state.step, state.steps, 0, 1000);
    }
    if (!commentBytes.isEmpty() &&
        zip_set_archive_comment(za, commentBytes.constData(), zip_uint16_t(commentBytes.size())) != 0)
        return giveUp(archiveError(za), archiveCode(za));
    // A precision of 0.001 matches the 1000 steps that onProgress reports. Both callbacks must be
    // registered before zip_close, which is where they are called.
    if (zip_register_progress_callback_with_state(za, 0.001, onProgress, nullptr, &state) != 0 ||
        zip_register_cancel_callback_with_state(za, onCancel, nullptr, &state) != 0)
        return giveUp(archiveError(za), archiveCode(za));
    // libzip writes a temporary file beside the archive and renames it when complete.
    if (zip_close(za) != 0) {
        // After a failed zip_close the archive is still open, so the error can be read and giveUp
        // has to discard it.
        const int code = archiveCode(za);
        ZipOutcome o = giveUp(archiveError(za), code);
        o.cancelled = cancelled(progress);
        return o;
    }
    if (files.isEmpty()) {
        // libzip writes no archive without entries: the end record alone, with the comment.
        QByteArray end("PK\x05\x06", 4);
        end.append(16, '\0');
        // The comment length is stored low byte first: 300 bytes are written as 44 and 1, since 1
        // * 256 + 44 = 300. By now zip_close has freed za, so a failure below goes through
        // failed() and not giveUp.
        end.append(char(commentBytes.size() & 0xff)).append(char(commentBytes.size() >> 8)).append(commentBytes);
        QSaveFile f(zipFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(end) != end.size() || !f.commit()) return failed(f.errorString());
    }
    return {};
}

// Works in two passes over the entries: the first checks names and types and adds up the sizes,
// the second writes the files.
ZipOutcome unzipToFolder(const QString& folderArg, const QString& zipFileArg, const QString& passwordArg,
                         const ZipProgress& progress) {
    const QString zipFile = zipFileArg.trimmed().left(259);
    QString folder = folderArg;
    while (folder.endsWith(u' ')) folder.chop(1);
    const QByteArray password = passwordArg.trimmed().left(64).toUtf8();
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &err);
    if (!za) return failedWithCode(err);
    struct Closer {
        zip_t* za;
        // Closes the archive on every return below. The returned outcome is built before this
        // runs, so it can still read its error from za.
        ~Closer() { zip_discard(za); }
    } closer{za};
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n < 0) return failed(archiveError(za), archiveCode(za));
    // Every name is checked before anything is written.
    qint64 totalBytes = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) return failed(archiveError(za), archiveCode(za));
        const QString name = QString::fromUtf8(raw);
        if (!safeEntryName(name)) return failed(QStringLiteral("unsafe entry name: %1").arg(name));
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attr) != 0)
            return failed(archiveError(za), archiveCode(za));
        // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, whose
        // type bits 0xA000 mark a symbolic link.
        if (opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK)
            return failed(QStringLiteral("link entry: %1").arg(name));
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry of unknown size is no error; it is just not counted in the total used for
        // progress.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) totalBytes += qint64(st.size);
    }
    if (!QDir().mkpath(folder)) return failed(QStringLiteral("cannot create the folder %1").arg(folder));
    const QDir dest(folder);
    qint64 doneBytes = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < n; ++i) {
        if (cancelled(progress)) {
            // Files committed before the cancel stay in the destination folder.
            ZipOutcome o = failed(QStringLiteral("cancelled"));
            o.cancelled = true;
            return o;
        }
        const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        const QString target = dest.filePath(name);
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(target)) return failed(QStringLiteral("cannot create %1").arg(target));
            continue;
        }
        // An archive need not hold entries for its folders, so the parent folder is made for each
        // file.
        QDir().mkpath(QFileInfo(target).absolutePath());
        zip_file_t* zf = zip_fopen_index_encrypted(za, zip_uint64_t(i), 0, password.isEmpty() ? nullptr : password.constData());
        if (!zf) {
            ZipOutcome o = failed(archiveError(za), archiveCode(za));
            // A missing password is flagged like a wrong one.
            o.wrongPassword = o.code == ZIP_ER_WRONGPASSWD || o.code == ZIP_ER_NOPASSWD;
            return o;
        }
        // The data goes to a temporary file that replaces the target only at commit(). Any return
        // before that leaves an existing target as it was.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly)) {
            zip_fclose(zf);
            return failed(out.errorString());
        }
        for (;;) {
            const zip_int64_t got = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (got < 0) {
                // The error belongs to zf, so it is read before zip_fclose frees it.
                ZipOutcome o = failed(zipError(zip_file_get_error(zf)), zip_error_code_zip(zip_file_get_error(zf)));
                o.wrongPassword = o.code == ZIP_ER_WRONGPASSWD;
                zip_fclose(zf);
                return o;
            }
            if (got == 0) break;
            if (out.write(buffer.constData(), got) != got) {
                zip_fclose(zf);
                return failed(out.errorString());
            }
            doneBytes += got;
            // With 4000 bytes in total, 1000 written bytes are reported as 250 of 1000. A total of
            // 0 reports 0 instead of dividing by it.
            if (progress.report) progress.report(long(i + 1), long(n), long(totalBytes ? doneBytes * 1000 / totalBytes : 0), 1000);
            if (cancelled(progress)) break;
        }
        // zip_fclose reports a failed checksum of the entry.
        if (const int rc = zip_fclose(zf); rc != 0) return failedWithCode(rc);
        if (cancelled(progress)) continue;
        if (!out.commit()) return failed(out.errorString());
    }
    return {};
}

// An archive that cannot be opened and one without a comment both give an empty string.
QString zipComment(const QString& zipFile) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(zipFile.trimmed().left(259)).constData(), ZIP_RDONLY, &err);
    if (!za) return {};
    int len = 0;
    const char* c = zip_get_archive_comment(za, &len, ZIP_FL_ENC_GUESS);
    // The text belongs to the archive, so it is copied before zip_discard.
    const QString comment = c && len > 0 ? QString::fromUtf8(c, len) : QString();
    zip_discard(za);
    return comment;
}

QString UNZIP_GET_COMMENT(const QString& zipFile) { return zipComment(zipFile).left(254); }

QString GET_REGION_AND_LANGUAGE() {
    // The empty name takes the telephone category from the environment's locale settings, without
    // changing the locale of the process. When that locale is not installed, the result is an
    // empty string.
    locale_t loc = newlocale(LC_TELEPHONE_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return {};
    const char* prefix = nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, loc);
    // The value is the international dialling prefix, such as "62" for an Indonesian locale. It is
    // copied before freelocale, because the text belongs to the locale object.
    const QString value = prefix ? QString::fromLatin1(prefix).trimmed().left(4) : QString();
    freelocale(loc);
    return value;
}

}  // namespace tavo
