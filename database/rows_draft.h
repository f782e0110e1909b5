#pragma once
// Drafts and deleting single rows from the lists. The deletes also repair the list
// cache when the row is already gone from the database.
#include <QString>
#include <cstdint>

namespace tavo {

std::uint8_t INSERT_DRAFT(const QString& number, const QString& text, std::uint8_t flagFlash, long idHardware);
// Writes the draft of the hand-over globals (glodft::) and its list row.
void UPDATE_DRAFT();
void DELETE_INBOX(long idInbox);
void DELETE_SPAM(long idSpam);
void DELETE_SENT_ITEM(long idSent);
void DELETE_DRAFT(long idDraft);
void DELETE_SENT_JADWAL(long idSentJadwal);

}  // namespace tavo
