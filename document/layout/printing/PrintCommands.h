#pragma once
// The commands a print run hands to the command layer, which sets them at
// start-up: showing the white space hidden between pages for the job (and
// hiding it again after), and the Envelopes dialog after a document that
// ends in envelope pages printed. Unset, the job prints the view as it is
// and no dialog follows.

#include <functional>

class TDoc;

struct TPrintCommands {
    std::function<void(TDoc&)> ToggleWhiteSpace;
    std::function<void(TDoc&)> Envelopes;
};

extern TPrintCommands PrintCommands;
