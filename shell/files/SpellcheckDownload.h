#pragma once
// The downloads of missing spellcheckers: each language the spell-check
// manager queued (one that no installed spellchecker serves) is offered
// once a run; a Yes fetches the language's setup package and its signature
// from the download host the settings name ("Internal" "DownloadHost"),
// and only a package signed with the publisher's key ("Internal"
// "PublisherKey") is queued to run after the program ends, once the user
// agrees that the program closes for it. A package whose signature does
// not verify is deleted and never run.

#include "platform/rtl/SysTypes.h"

class TSpellcheckManager;

// The package of a downloadable spellchecker's code, below the host.
AnsiString SpellcheckerPackagePath(const AnsiString& code);

// Offers the downloads the manager queued and has not offered yet, in
// order; true when a setup is queued to run at the end (the caller then
// closes the main window). Nothing is offered while it runs already or
// while another setup is queued.
bool OfferSpellcheckerDownloads(TSpellcheckManager& manager);
