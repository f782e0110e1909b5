#pragma once
// Contact placeholders of a message ("<NAMA>", "<NAME>", "<KOTA>", "<FIELD 1>", ...),
// filled per recipient. Texts in and out are plain: bind the result as a value, never
// paste it into SQL.
#include <QString>
#include <QStringList>

#include "common/records_kontak.h"

namespace tavo {

inline constexpr int MAX_PESAN_SMS = 1600;

// text with every placeholder replaced by the contact's value (blanks at both ends
// removed); cityName and provinceName fill "<KOTA>"/"<CITY>" and "<PROPINSI>"/"<PROVINCE>";
// captions[k-1] is the caption of free field k ("<" + caption in upper case + ">").
// At most 1600 characters, never cut inside a character.
QString fillPlaceholders(const QString& text, const KONTAK& contact, const QString& cityName,
                         const QString& provinceName, const QStringList& captions);

// The ten field captions of the settings glo::CAPTION_FIELD1..10.
QStringList fieldCaptions();

// fillPlaceholders for the contact with that number (an unknown number fills every
// placeholder with ""); a text without "<" comes back unchanged without any lookup.
QString PARSER_KEYWORDS(const QString& number, const QString& text);

}  // namespace tavo
