#pragma once
// Folders and zip archives: create and remove work folders, pack a folder into an archive
// (AES-256 with a password, an archive comment, deflate level 9) and unpack it again.
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

namespace tavo {

// Creates the folder with its parents; true when it exists afterwards.
bool BUATDIRECTORY(const QString& folder);
// Deletes the files of the folder, then the folder. Refuses an empty, relative or root
// path and a link; follows no link inside (a link is removed, not its target); a folder
// that holds sub-folders stays. True when the folder is gone.
bool HAPUSDIRECTORY(const QString& folder);

// Progress of a zip job: files (step, steps) and bytes of the current phase (done, total).
struct ZipProgress {
    std::function<void(long step, long steps, long done, long total)> report;
    const std::atomic<bool>* cancel = nullptr;
};

struct ZipOutcome {
    std::uint8_t result = 0;  // 0 done, 3 failed
    int code = 0;             // libzip's error code (0 when the failure was our own)
    QString error;            // why, for the log and the message
    bool cancelled = false;
    bool wrongPassword = false;
};

// The files of folder (no sub-folders, no links) into zipFile: deflate level 9, AES-256
// when password (trimmed, at most 64 characters) is not empty, the comment (trailing
// blanks removed, at most 1023 characters). A name without extension gets ".zip". The
// archive appears only when complete; an existing one is replaced.
ZipOutcome zipFolder(const QString& folder, const QString& zipFile, const QString& password, const QString& comment,
                     const ZipProgress& progress = {});
// Every entry of zipFile into folder, with the password when not blank. Entries with an
// absolute name, a ".." part or a link are refused (nothing is extracted).
ZipOutcome unzipToFolder(const QString& folder, const QString& zipFile, const QString& password,
                         const ZipProgress& progress = {});
// The archive comment, whole (empty when none or unreadable).
QString zipComment(const QString& zipFile);

// As zipFolder; on the GUI thread it shows the window "Compressing...." with two
// progress bars while the work runs on another thread. Returns 0 or 3; a failure shows
// "Zip Error".
std::uint8_t ZIP_FOLDER(const QString& folder, const QString& zipFile, const QString& password,
                        const QString& comment);
// As unzipToFolder with the window "Extracting....."; 0 or 3, no message.
std::uint8_t UNZIP_TO_FOLDER(const QString& folder, const QString& zipFile, const QString& password);
// The archive comment cut to 254 characters.
QString UNZIP_GET_COMMENT(const QString& zipFile);

// The dialling prefix of the user's locale (LC_TELEPHONE int_prefix: "62" for id_ID),
// at most 4 characters; empty for the C locale or when unknown.
QString GET_REGION_AND_LANGUAGE();

}  // namespace tavo
