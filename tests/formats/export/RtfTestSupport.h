#pragma once
// Helpers of the save tests: writing a document through the save driver
// into memory or its file, and reading the RTF back as control words.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/system/Memory.h"
#include "platform/text/CharSets.h"

namespace qrv::test {

// A headless new document (with the "Normal" style) whose stories are
// built paragraph by paragraph: items are appended to the last paragraph
// of a story, which a mark, cell end, row end or section break ends.
class TSaveDoc {
public:
    TSaveDoc() {
        InitDocumentUnit();
        previousStyles_ = StyleManager;
        StyleManager = &styles;
        FontManager = &fonts;
        doc = std::make_unique<TDoc>(true);
        doc->InitNewDocument();
        ReleasePar(doc->Par(0));
        doc->Pars.Delete(0);
        for (Integer& n : doc->StoryCounts) n = 0;
        // Golden streams do not depend on the clock.
        doc->Props.CreationTime = doc->Props.ModificationTime = 0;
    }
    ~TSaveDoc() {
        doc.reset();
        FontManager = nullptr;
        StyleManager = previousStyles_;
        FinalizeDocumentUnit();
    }
    TSaveDoc(const TSaveDoc&) = delete;
    TSaveDoc& operator=(const TSaveDoc&) = delete;

    // A new paragraph at the end of the story.
    TPar* NewPar(Integer story = stMain) {
        TPar* par = AcquirePar(doc.get());
        par->Format = DefaultParFormat;
        par->Format[psStyle] = 0;
        Integer at = 0;
        for (Integer s = 0; s <= story; ++s) at += doc->StoryCounts[s];
        doc->Pars.Insert(at, par);
        ++doc->StoryCounts[story];
        for (Integer i = 0; i < doc->ParCount(); ++i) doc->Par(i)->Index = i;
        doc->SetFlag(sfSectionRangesStale, true);
        current_ = par;
        return par;
    }
    TSaveDoc& Text(const std::string& text) {
        current_->Content.AppendString(text);
        current_->Codes.AppendString(text);
        return *this;
    }
    TSaveDoc& Attr(Word slot, Integer value) {
        AppendContentTag(current_->Content, slot, static_cast<Cardinal>(value));
        return *this;
    }
    TSaveDoc& Char(Word tag, Cardinal value, Byte code) {
        AppendContentTag(current_->Content, tag, value);
        current_->Codes.AppendByte(code);
        return *this;
    }
    TSaveDoc& Wide(WideChar ch) { return Char(tcWideChar, ch, ccWideChar); }
    TSaveDoc& Special(Byte code) { return Char(tcSpecialChar, code, code); }
    TSaveDoc& Open(const TDocObject* object) {
        AppendContentTag(current_->Content, tcOpenObject, object->Handle());
        return *this;
    }
    TSaveDoc& Close(const TDocObject* object) {
        AppendContentTag(current_->Content, tcCloseObject, object->Handle());
        return *this;
    }
    // Ends the paragraph with its mark.
    TSaveDoc& End() { return Special(ccParEnd); }
    TSaveDoc& EndCell() {
        current_->Format[psTableLevel] = 1;
        return Char(tcCellEnd, 0, ccCellEnd);
    }
    TSaveDoc& EndRow(TTableRow* row) {
        current_->Format[psTableLevel] = 1;
        return Char(tcRowEnd, row->Handle(), ccRowEnd);
    }
    // Ends the paragraph, and with it the current last section but one: a
    // new section (defaults) follows.
    TSection* EndSection() {
        auto owned = std::make_unique<TSection>(doc.get());
        owned->SetDefaults();
        TSection* section = owned.get();
        doc->Objects.Add(section);
        doc->Sections.Insert(doc->Sections.Count() - 1, std::move(owned));
        Char(tcSectionBreak, section->Handle(), ccSectionBreak);
        return section;
    }
    // A row of cells with the right edges given (left edge 0).
    TTableRow* Row(const std::vector<Integer>& rights) {
        auto row = std::make_unique<TTableRow>();
        MakeDefaultRowRecord(static_cast<Integer>(rights.size()), row->Record);
        for (std::size_t i = 0; i < rights.size(); ++i) row->Record.Cells[i].Right = rights[i];
        return doc->AddTableRow(std::move(row));
    }
    TField* Field(Byte kind, Byte type = 0) {
        auto field = std::make_unique<TField>(kind, type);
        TField* result = field.get();
        doc->Objects.Add(result);
        doc->Fields.Add(std::move(field));
        return result;
    }
    // A footnote (or endnote) whose reference mark is written into the
    // current main paragraph and whose text is one paragraph of its story.
    void Note(Byte kind, const std::string& text) {
        TField* note = Field(fkNoteText);
        note->NoteKind = kind;
        TField* reference = Field(fkNoteReference);
        reference->Note = note;
        note->Reference = reference;
        Open(reference).Special(ccAutoNoteMark).Close(reference);
        TPar* main = current_;
        NewPar(kind == nkEndnote ? stEndnotes : stFootnotes);
        Open(note).Text(text).Close(note).End();
        current_ = main;
    }
    // A header/footer object of the first section with one paragraph.
    void HeaderFooter(int slot, const std::string& text) {
        TField* object = Field(fkHeaderFooter);
        doc->Sections.Get(doc->Sections.Count() - 1)->HeaderFooters[slot] = object;
        TPar* main = current_;
        NewPar(stHeadersFooters);
        Open(object).Text(text).Close(object).End();
        current_ = main;
    }
    TStyle* AddStyle(const std::string& name) {
        auto style = std::make_unique<TStyle>(doc->Styles.get());
        style->StoredName = style->DisplayName = name;
        style->CharFormat = UndefinedCharFormat;
        style->ParFormat = UndefinedParFormat;
        TStyle* result = style.get();
        doc->Styles->Add(std::move(style));
        return result;
    }
    TPar* Current() const { return current_; }
    // The index of a font of the test fonts.
    Integer Font(const std::string& name, Integer charset = ANSI_CHARSET) {
        return fonts.GetFontIndex(name, charset, false);
    }

    TStyleManager styles;
    TFontManager fonts{ANSI_CHARSET};
    std::unique_ptr<TDoc> doc;

private:
    TStyleManager* previousStyles_ = nullptr;
    TPar* current_ = nullptr;
};

// The whole main text (or range) as RTF in memory; empty when the writer
// failed.
inline std::string WriteRtfToMemory(TDoc& doc, const TDocRange* range = nullptr, Byte options = 0) {
    TMemory memory;
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    request.Options = options;
    if (range != nullptr) request.Range = *range;
    else doc.GetMainTextRange(request.Range);
    if (doc.WriteDocument(request) != 0) return std::string();
    return std::string(reinterpret_cast<const char*>(memory.Data()), static_cast<std::size_t>(memory.Size()));
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The control words of the stream (letters only, lower-cased), or an
// error text for unbalanced braces in *error.
inline std::vector<std::string> ControlWords(const std::string& rtf, std::string* error) {
    std::vector<std::string> words;
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char ch = rtf[i];
        if (ch == '{') {
            ++depth;
        } else if (ch == '}') {
            if (--depth < 0 && error != nullptr) *error = "a closing brace without an opening one at " + std::to_string(i);
        } else if (ch == '\\' && i + 1 < rtf.size()) {
            std::size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
            if (j == i + 1) {
                // A control symbol: \{ \} \\ \' \~ \_ \- \* or backslash CR.
                if (rtf[j] == '\'') j += 2;
                i = j;
                continue;
            }
            std::string word = rtf.substr(i + 1, j - i - 1);
            for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            words.push_back(word);
            i = j - 1;
        }
    }
    if (depth != 0 && error != nullptr && error->empty()) *error = "unbalanced braces: depth " + std::to_string(depth);
    return words;
}

}  // namespace qrv::test
