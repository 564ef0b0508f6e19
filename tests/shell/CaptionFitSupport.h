#pragma once
// The captions a window's controls cut off, measured as the controls draw
// them: a label's text wrapped to its width in its own font must stand in
// its height with no line wider than it; a text button's lines must fit
// inside its frame, and a check box's or radio button's text beside its box.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/Label.h"
#include "platform/gui/WinControl.h"

namespace qrv::test {

namespace caption_fit {

inline int LineWidth(HDC dc, const AnsiString& line) {
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, line.data(), static_cast<int>(line.size()), size);
    return size.cx;
}

inline std::vector<AnsiString> Lines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        lines.push_back(text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
        if (end == AnsiString::npos) break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// "" when the control shows its whole caption, else what is cut.
inline std::string Fault(HDC dc, const TControl& control) {
    const auto* windowed = dynamic_cast<const TWinControl*>(&control);
    if (windowed == nullptr) return "";
    SelectObject(dc, control.CaptionFontOrDefault());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    const auto described = [&](const AnsiString& caption, const std::string& what) {
        return "\"" + caption + "\" (" + std::to_string(control.Width()) + "x" + std::to_string(control.Height()) +
               "): " + what;
    };
    if (const auto* label = dynamic_cast<const TLabel*>(&control)) {
        if (label->Caption().empty()) return "";
        const std::vector<AnsiString> lines = TLabel::WrapText(dc, label->Caption(), label->Width(), label->NoPrefix);
        const int height = static_cast<int>(lines.size()) * tm.tmHeight;
        if (height > label->Height())
            return described(label->Caption(), std::to_string(lines.size()) + " lines need " + std::to_string(height) +
                                                   " pixels, from \"" + lines.back() + "\" on hidden");
        for (const AnsiString& line : lines)
            if (LineWidth(dc, line) > label->Width()) return described(label->Caption(), "\"" + line + "\" is wider");
        return "";
    }
    if (const auto* box = dynamic_cast<const TCheckBox*>(&control)) {
        if (box->Caption().empty()) return "";
        const int room = box->Width() - std::min(13, box->Height()) - 4;
        if (LineWidth(dc, StripAccessKeyMarks(box->Caption())) > room) return described(box->Caption(), "wider than its room");
        return "";
    }
    if (const auto* button = dynamic_cast<const TButton*>(&control)) {
        if (button->Caption().empty() || button->Picture() != nullptr) return "";
        // Inside the frame's pixel at either side.
        for (const AnsiString& line : Lines(StripAccessKeyMarks(button->Caption())))
            if (LineWidth(dc, line) > button->Width() - 2) return described(button->Caption(), "\"" + line + "\" is wider");
    }
    return "";
}

}  // namespace caption_fit

// The cut captions of the visible controls in the window and in its boxes
// and pages, each named by its caption and size.
inline std::vector<std::string> CutCaptions(const TWinControl& window) {
    std::vector<std::string> faults;
    HDC dc = CreateCompatibleDC(0);
    const std::function<void(const TWinControl&)> walk = [&](const TWinControl& parent) {
        for (const TControl* control : parent.Controls()) {
            if (!control->Visible()) continue;
            if (const std::string fault = caption_fit::Fault(dc, *control); !fault.empty()) faults.push_back(fault);
            if (const auto* inner = dynamic_cast<const TWinControl*>(control)) walk(*inner);
        }
    };
    walk(window);
    DeleteDC(dc);
    return faults;
}

}  // namespace qrv::test
