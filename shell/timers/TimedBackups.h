#pragma once
// The housekeeping step that backs up open documents on the interval of
// the Backup Files settings ("Backup_MinDiff"): a modified document with
// changes since its last backup, once the interval passed since that
// backup, has its stored file backed up (when it has one) and then an RTF
// copy of its current text, under its own name (".rtf" for documents read
// from ODT or Write). Large documents (16,384 paragraphs and more) wait
// until the user has been idle for 10 s.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

class TDocDispatcher;

// One pass over the dispatcher's documents at that time, after idleMs of
// no input; nothing while backups are off or a pass runs. The documents
// backed up.
Integer RunTimedBackups(TDocDispatcher& dispatcher, Cardinal idleMs, TDateTime now);
