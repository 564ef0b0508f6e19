// Backups on the interval of the Backup Files settings.

#include "shell/timers/TimedBackups.h"

#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/sys/Files.h"
#include "shell/files/BackupFilesFrm.h"
#include "shell/dispatcher/DocDisp.h"

namespace {

// Walks the dispatcher's open documents once and backs up each one that is due: first the stored
// file, then a temporary copy of the current text. A document is due when it is modified, its undo
// position has moved since the last backup and the interval has passed. The running flag keeps a
// second pass from starting inside the first.
constexpr Word TimedBackupsOnFlag = 0x10;
constexpr Integer TimedBackupLargePars = 16384;
constexpr Cardinal TimedBackupLargeIdle = 10000;
bool timedBackupPassRunning = false;

}  // namespace

Integer RunTimedBackups(TDocDispatcher& dispatcher, Cardinal idleMs, TDateTime now) {
    if (timedBackupPassRunning || (Options.LoadSave.Flags & TimedBackupsOnFlag) == 0) return 0;
    timedBackupPassRunning = true;
    // TDateTime counts in days, so the minutes are divided by 1440: 10 minutes become about
    // 0.0069.
    const double interval = BackupMinDiffMinutes(Options.LoadSave.BackupMinDiff) / (24.0 * 60.0);
    Integer made = 0;
    for (Integer i = 0; i < dispatcher.Docs.Count(); ++i) {
        TDoc& doc = *dispatcher.Docs[i];
        if (doc.ParCount() >= TimedBackupLargePars && idleMs < TimedBackupLargeIdle) continue;
        if (!doc.Modified || doc.UndoIndex == doc.BackupUndoIndex) continue;
        if (now - doc.LastBackupTime <= interval) continue;
        // The file as it was stored, then the text as it is now.
        if (!doc.FileName.empty() && FileExists(doc.FileName)) doc.CreateBackup(doc.FileName, doc.FileName, false);
        const AnsiString copy = MakeTempFileNameForFormat(0);
        if (doc.SaveCopyToFile(copy, false) != 0) {
            DeleteFile(copy);
            // A failed copy restarts the interval too, so the document is not tried again at once;
            // the documents after it wait for a later pass.
            doc.LastBackupTime = now;
            break;
        }
        AnsiString name = doc.FileName;
        if (doc.FormatIndex == fiOdt || doc.FormatIndex == fiWrite) name = StripFileExt(name) + ".rtf";
        if (doc.CreateBackup(name, copy, true)) ++made;
        doc.LastBackupTime = now;
        DeleteFile(copy);
    }
    timedBackupPassRunning = false;
    return made;
}
