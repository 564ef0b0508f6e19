/*
 * Passes the documents on the command line to a copy of the program that is already running.
 * ForwardToRunningInstance derives a mode from StartMode, lets FindRunningInstance question the
 * listed instances in turn, then sends the files one by one. CommandLineFiles is both input and
 * result: afterwards it holds just the files this start still has to open.
 */
#include "foundation/app/SingleInstance.h"

#include <algorithm>
#include <vector>

#include "foundation/app/CommandLine.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/instance/InstanceLink.h"

namespace {

bool IsDocumentProject(const AnsiString& path) {
    std::size_t slash = path.rfind(PathDelim);
    std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: in "/a.b/file" the dot is at 2 and the
    // separator at 4, so there is no extension.
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return false;
    AnsiString ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return ext == ".qdpr";
}

}  // namespace

AnsiString FindRunningInstance(Integer mode) {
    for (const AnsiString& instance : ListRunningInstances()) {
        switch (mode) {
            case rfAnyInstance:
                return instance;
            case rfToOpen:
            case rfToPrint:
                // Just the low byte of the answer decides; an instance that gives no answer counts
                // as 0 and is passed over.
                if ((SendToInstance(instance, irCanAccept) & 0xFF) != 0) return instance;
                break;
            case rfWithoutSettings:
                if ((SendToInstance(instance, irStartedWithoutSettings) & 0xFF) != 0) return instance;
                break;
            default:
                return AnsiString();
        }
    }
    return AnsiString();
}

Integer SendToInstance(const AnsiString& instance, Integer code) {
    return SendInstanceRequest(instance, code, AnsiString(), InstanceQueryTimeout);
}

Integer SendFileToInstance(const AnsiString& instance, Integer code, const AnsiString& path) {
    return SendInstanceRequest(instance, code, path, InstanceFileTimeout);
}

bool ForwardToRunningInstance() {
    Integer mode;
    if (StartMode == 1) {
        mode = rfToOpen;
    } else if (StartMode == 2 && !HasSwitch(swPrintTo) && !HasSwitch(swNoPrintDialog)) {
        mode = rfToPrint;
    } else {
        return false;
    }
    // A single project file keeps the whole set here, so this runs before anything is sent.
    for (Integer i = 0; i < CommandLineFiles.Count(); ++i)
        if (IsDocumentProject(CommandLineFiles[i])) return false;

    AnsiString instance = FindRunningInstance(mode);
    if (instance.empty()) return false;

    // Must be asked before irRestore, which would change the answer.
    bool wasMinimized = SendToInstance(instance, irIsMinimized) == 1;
    SendToInstance(instance, irRestore);
    // Each answer is checked: what the instance could not open stays here.
    std::vector<AnsiString> notHandedOver;
    const Integer code = mode == rfToOpen ? irOpen : irOpenAndPrint;
    for (Integer i = 0; i < CommandLineFiles.Count(); ++i) {
        AnsiString file = CommandLineFiles[i];
        // An answer of 0x80 is not zero, yet its low seven bits are, so that file stays here too.
        if ((SendFileToInstance(instance, code, file) & 0x7F) == 0) notHandedOver.push_back(file);
    }
    if (mode == rfToPrint && wasMinimized) SendToInstance(instance, irMinimize);

    // Cleared after the loop, which still reads the list. With no documents at all the result is
    // true as well.
    CommandLineFiles.Clear();
    for (const AnsiString& file : notHandedOver) CommandLineFiles.Add(file);
    return CommandLineFiles.Count() == 0;
}
