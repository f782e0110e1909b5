#pragma once
// Database layer: the schema and its upgrade, the settings store, result records,
// and the row operations every library uses. One include per topic.
#include "database/mydummy.h"
#include "database/schema.h"
#include "database/settings_store.h"
#include "database/settings_table.h"
#include "database/cache_store.h"
#include "database/lookup_kontak.h"
#include "database/modem_choice.h"
#include "database/rows_draft.h"
#include "database/rows_kontak.h"
#include "database/rows_log.h"
#include "database/rows_message.h"
#include "database/rows_quota.h"
#include "database/rows_reference.h"
#include "database/sync_drains.h"
#include "database/sync_kontak_sms.h"
#include "database/sync_resync.h"
#include "database/sync_thread.h"
#include "database/sched_rows.h"
#include "database/template_list.h"
#include "database/windows/focus_box.h"

namespace tavo {

// Library lifetime: once per process, guarded by a flag.
void KESPON_INIT();
void KESPON_KILL();

}  // namespace tavo
