#pragma once
// A document opened from RTF text into a document window and laid out,
// with the geometry of its lines in document pixels, for the tests of the
// window's hit testing and mouse handling.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "tests/common/Sandbox.h"

namespace qrv::test {

class DocWindowFixture : public testing::Test {
protected:
    void SetUp() override {
        savedEditFlags_ = Options.Edit.Flags;
        InitDocumentUnit();
        CreateSharedManagers();
        host_.SetBounds(0, 0, 1000, 1100);
        host_.Show();
        GetDocDispatcher().WindowClient = &host_;
    }
    void TearDown() override {
        GetDocDispatcher().CloseAll();
        GetDocDispatcher().WindowClient = nullptr;
        ClearModalAnswers();
        FreeSharedManagers();
        FinalizeDocumentUnit();
        Options.Edit.Flags = savedEditFlags_;
    }
    static void Pump() {
        MSG msg;
        while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    }
    // Pressed at from in the document window, moved in steps to to, as a
    // hand moves it (during is asked while the button is still held), and
    // let go there.
    void Drag(POINT from, POINT to, const std::function<void()>& during = {}) {
        const HWND wnd = form_->Handle();
        InjectMouseMove(wnd, from.x, from.y);
        InjectMouseDown(wnd, 0, from.x, from.y);
        Pump();
        for (int i = 1; i <= 4; ++i)
            InjectMouseMove(wnd, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        Pump();
        if (during) during();
        InjectMouseUp(wnd, 0, to.x, to.y);
        Pump();
    }
    // A key pressed or let go in the document window.
    void Key(int vk, bool down) {
        if (down) InjectKeyDown(vk, 0, form_->Handle());
        else InjectKeyUp(vk, form_->Handle());
        Pump();
    }

    // Opens the RTF text as a document in a window of the given client
    // size and lays all of it out.
    // With tableBefore, a table of two rows and two columns goes in before
    // the paragraph starting with that text.
    void Open(const std::string& rtf, const char* tableBefore = nullptr, SIZE client = SIZE{700, 900}) {
        const std::string path = SandboxFile("fixture.rtf");
        std::ofstream(path, std::ios::binary) << rtf;
        TDocDispatcher& d = GetDocDispatcher();
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        doc_ = d.Docs.Last();
        ASSERT_NE(doc_->Window, nullptr);
        form_ = doc_->Window;
        form_->SetBounds(0, 0, client.cx, client.cy + TDocForm::CaptionHeight);
        Pump();
        ASSERT_GT(form_->ClientSize.cx, 0);
        doc_->RenumberLists();
        if (tableBefore != nullptr) {
            // A table of two rows and two columns before that paragraph.
            const Integer par = ParStarting(tableBefore);
            doc_->SetCaretAt(par, 0, -1, 4);
            Integer rows = 2, columns = 2;
            doc_->PerformOperation(otInsertTable, {&rows, &columns, nullptr});
        }
        doc_->ResetPagination();
        doc_->Paginate(0, 0x7FFFFFFF);
        doc_->ArrangePages();
        ASSERT_GT(doc_->Pages.Count(), 0);
    }

    // The paragraph whose text starts with the prefix.
    Integer ParStarting(const std::string& prefix) const {
        for (Integer i = 0; i < doc_->ParCount(); ++i) {
            const TPar* p = doc_->Par(i);
            const std::string text(reinterpret_cast<const char*>(p->Codes.Data()), static_cast<std::size_t>(p->Codes.Size()));
            if (text.rfind(prefix, 0) == 0) return i;
        }
        ADD_FAILURE() << "no paragraph starts with " << prefix;
        return 0;
    }
    TLine* LineOf(Integer par, Integer index = 0) const { return doc_->Par(par)->Lines->Get(index); }
    // Where the line's box draws it (document pixels).
    static POINT Origin(const TLine& line) {
        POINT p{line.Box->PixelInsets.left, line.Box->PixelInsets.top};
        line.Box->OffsetToRoot(p);
        return p;
    }
    Integer EdgeX(TLine* line, Integer i) const { return Origin(*line).x + doc_->ApplyZoom(line->GetCharX(i)); }
    Integer MidY(const TLine* line) const {
        return Origin(*line).y + doc_->TwipsToPixelsY(line->Top) + line->GetPixelHeight() / 2;
    }
    // A box's rectangle in document pixels.
    static RECT DocRect(const TBox& box) {
        POINT o{0, 0};
        box.OffsetToRoot(o);
        return RECT{o.x, o.y, o.x + box.PixelRect.right - box.PixelRect.left,
                    o.y + box.PixelRect.bottom - box.PixelRect.top};
    }
    // The client point of a document point.
    POINT ToClient(POINT docPoint) const {
        const POINT zero = form_->ClientToDoc(POINT{0, 0});
        return POINT{docPoint.x - zero.x, docPoint.y - zero.y};
    }

    TForm host_;
    TDoc* doc_ = nullptr;
    TDocForm* form_ = nullptr;
    Integer savedEditFlags_ = 0;
};

// A page of text, a bulleted paragraph, a heading with body text and a
// hyperlink (the table goes in before "Go").
inline const char* const MixedRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 ?;}"
    "{\\levelnumbers;}\\fi-360\\li720}\\listid1}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
    "\\pard\\fs24 Plain words in a line of text.\\par"
    "\\pard\\ls1\\fi-360\\li720 Bullet item\\par"
    "\\pard\\outlinelevel0 Heading one\\par"
    "\\pard Body under the heading.\\par"
    "\\pard Go {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt linked words}} here.\\par"
    "}";

}  // namespace qrv::test
