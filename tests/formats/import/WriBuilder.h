#pragma once
// Test support: small Windows Write files built in memory: text with
// character runs (font, size, bold, italic, underline, vertical position),
// paragraph runs (alignment, indents, tabs, header/footer and picture
// paragraphs) and a font-name table.

#include <string>
#include <vector>

#include "platform/rtl/SysTypes.h"

namespace qrv::test {

struct TWriCharRun {
    std::size_t End;  // text offset just after the run
    std::vector<Byte> Props;  // stored bytes over the default block (empty: defaults)
};

struct TWriParaRun {
    std::size_t End;
    std::vector<Byte> Props;
};

struct TWriFile {
    std::string Text;  // the bytes from offset 128 on
    std::vector<TWriCharRun> CharRuns;
    std::vector<TWriParaRun> ParaRuns;
    std::vector<std::string> Fonts;

    static void Put16(std::vector<Byte>& b, std::size_t at, unsigned v) {
        b[at] = Byte(v);
        b[at + 1] = Byte(v >> 8);
    }
    static void Put32(std::vector<Byte>& b, std::size_t at, unsigned v) {
        Put16(b, at, v & 0xFFFF);
        Put16(b, at + 2, v >> 16);
    }

    // Character properties: byte 1 bold, italic and font low bits, 2 size,
    // 3 underline, 4 font high bits, 5 vertical position.
    static std::vector<Byte> Chp(bool bold, bool italic, int font, int halfPoints, bool underline, int position = 0) {
        return {1, Byte((bold ? 1 : 0) | (italic ? 2 : 0) | ((font & 63) << 2)), Byte(halfPoints),
                Byte(underline ? 1 : 0), Byte(font >> 6), Byte(position)};
    }

    // One page of run records with the properties stored after them.
    static void AddRunPage(std::vector<Byte>& out, std::size_t firstFc, const std::vector<std::size_t>& limits,
                           const std::vector<std::vector<Byte>>& props) {
        std::vector<Byte> page(128, 0);
        Put32(page, 0, unsigned(firstFc));
        std::size_t propAt = 127;
        for (std::size_t i = 0; i < limits.size(); ++i) {
            Put32(page, 4 + 6 * i, unsigned(128 + limits[i]));
            if (props[i].empty()) {
                Put16(page, 8 + 6 * i, 0xFFFF);
            } else {
                propAt -= props[i].size() + 1;
                page[propAt] = Byte(props[i].size());
                std::copy(props[i].begin(), props[i].end(), page.begin() + long(propAt) + 1);
                Put16(page, 8 + 6 * i, unsigned(propAt - 4));
            }
        }
        page[127] = Byte(limits.size());
        out.insert(out.end(), page.begin(), page.end());
    }

    template <class Run>
    static void AddRuns(std::vector<Byte>& out, const std::vector<Run>& runs) {
        // Few enough records per page to leave room for the properties.
        for (std::size_t i = 0; i < runs.size(); i += 4) {
            std::vector<std::size_t> limits;
            std::vector<std::vector<Byte>> props;
            for (std::size_t k = i; k < runs.size() && k < i + 4; ++k) {
                limits.push_back(runs[k].End);
                props.push_back(runs[k].Props);
            }
            AddRunPage(out, 128 + (i == 0 ? 0 : runs[i - 1].End), limits, props);
        }
    }

    std::vector<Byte> Build() const {
        std::vector<Byte> out(128, 0);
        Put16(out, 0, 0xBE31);
        Put16(out, 4, 0xAB00);
        Put32(out, 14, unsigned(128 + Text.size()));
        out.resize((128 + Text.size() + 127) / 128 * 128, 0);
        for (std::size_t i = 0; i < Text.size(); ++i) out[128 + i] = Byte(Text[i]);
        auto charRuns = CharRuns;
        if (charRuns.empty()) charRuns.push_back({Text.size(), {}});
        AddRuns(out, charRuns);
        Put16(out, 18, unsigned(out.size() / 128));
        auto paraRuns = ParaRuns;
        if (paraRuns.empty()) paraRuns.push_back({Text.size(), {}});
        AddRuns(out, paraRuns);
        Put16(out, 28, unsigned(out.size() / 128));
        std::vector<Byte> table(128, 0);
        Put16(table, 0, unsigned(Fonts.size()));
        std::size_t at = 2;
        for (const std::string& name : Fonts) {
            if (table.size() < at + name.size() + 4) table.resize(at + name.size() + 4, 0);
            Put16(table, at, unsigned(name.size() + 2));
            table[at + 2] = 0;  // family
            std::copy(name.begin(), name.end(), table.begin() + long(at) + 3);
            at += name.size() + 4;
        }
        table.resize((table.size() + 127) / 128 * 128, 0);
        out.insert(out.end(), table.begin(), table.end());
        Put16(out, 96, unsigned(out.size() / 128));
        return out;
    }
};

}  // namespace qrv::test
