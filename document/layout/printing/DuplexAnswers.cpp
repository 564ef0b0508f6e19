// The per-printer answers of two-sided printing and their stored list.

#include "document/layout/printing/DuplexAnswers.h"

#include "foundation/text/StringHelpers.h"

AnsiString EncodeDuplexAnswers(const TDuplexAnswers& answers) {
    AnsiString text;
    text += static_cast<char>('0' + answers.Duplex);
    text += static_cast<char>('0' + answers.Binding);
    text += static_cast<char>('0' + answers.FaceCode);
    return text;
}

TDuplexAnswers DecodeDuplexAnswers(const AnsiString& text) {
    const AnsiString record = text.size() < 3 ? AnsiString("000") : text;
    // Other characters are not checked: the fields keep only what the job
    // reads of them.
    auto field = [&](std::size_t i) { return static_cast<Byte>(static_cast<Byte>(record[i]) - '0'); };
    return TDuplexAnswers{field(0), field(1), field(2)};
}

void LoadDuplexAnswerList(const AnsiString& stored, TStringList& list) {
    list.SetCaseSensitive(false);
    list.SetText(PipesToLineBreaks(stored));
}

AnsiString SaveDuplexAnswerList(const TStringList& list) {
    AnsiString text;
    for (Integer i = 0; i < list.Count(); ++i) text += list.Strings(i) + "\r\n";
    return LineBreaksToPipes(text);
}

namespace {

// The index of the printer's name line, -1 when absent. Only name lines
// count: a record line never matches a printer named like a record.
Integer NameLine(const TStringList& list, const AnsiString& printer) {
    TStringList probe;
    probe.SetCaseSensitive(false);
    for (Integer i = 0; i + 1 < list.Count(); i += 2) {
        probe.Clear();
        probe.Add(list.Strings(i));
        if (probe.IndexOf(printer) == 0) return i;
    }
    return -1;
}

}  // namespace

bool FindDuplexAnswers(const TStringList& list, const AnsiString& printer, TDuplexAnswers& answers) {
    const Integer i = NameLine(list, printer);
    if (i < 0) return false;
    answers = DecodeDuplexAnswers(list.Strings(i + 1));
    return true;
}

void StoreDuplexAnswers(TStringList& list, const AnsiString& printer, const TDuplexAnswers& answers) {
    const Integer i = NameLine(list, printer);
    if (i >= 0) {
        list.Delete(i + 1);
        list.Delete(i);
    }
    list.Insert(0, EncodeDuplexAnswers(answers));
    list.Insert(0, printer);
}
