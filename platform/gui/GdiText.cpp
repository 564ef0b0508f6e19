// Text measuring and drawing on device contexts: measuring through the font
// layer's information context, drawing as glyph runs of the same font file
// at the same pixel size, placed at the measured integer advances.

#include "platform/gui/GdiText.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/fonts/InfoContext.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/GuiState.h"

namespace qrv::gui {

QImage SurfaceImage(Surface& s);

namespace {

HFONT FontOf(HDC dc) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return 0;
    return d->state.font != 0 ? d->state.font : GetDialogFont();
}

// Measuring runs in an information context of the screen's resolution with
// the DC's font selected.
class Measure {
public:
    explicit Measure(HDC dc) : ic_(ScreenPixelsPerInch(), ScreenPixelsPerInch()) {
        HFONT f = FontOf(dc);
        ok_ = f != 0;
        if (ok_) ic_.SelectFont(f);
    }
    bool ok() const { return ok_; }
    TInfoContext& ic() { return ic_; }

private:
    TInfoContext ic_;
    bool ok_ = false;
};

QRawFont& RawFont(const AnsiString& path, double pixels) {
    EnsureApplication();  // the toolkit's font engines need it
    // Kept until the process ends: the toolkit's font engines must not be
    // torn down after the toolkit itself at exit.
    static auto* cache = new QHash<QString, QRawFont>;
    QString key = QString::fromUtf8(path.c_str()) + QLatin1Char('@') + QString::number(pixels, 'g', 12);
    auto it = cache->find(key);
    if (it == cache->end()) {
        it = cache->insert(key, QRawFont(QString::fromUtf8(path.c_str()), pixels, QFont::PreferNoHinting));
    }
    return *it;
}

// For printer pages: a raw font of the same face whose font engine knows
// its file, so that PDF output embeds the font and text stays text (a raw
// font made from the file's bytes would be drawn as outlines). The file's
// own raw font when the font database gives another face.
QRawFont& PrinterRawFont(const AnsiString& path, double pixels) {
    static auto* cache = new QHash<QString, QRawFont>;
    static auto* registered = new QSet<QString>;
    const QString file = QString::fromUtf8(path.c_str());
    const QString key = file + QLatin1Char('@') + QString::number(pixels, 'g', 12);
    auto it = cache->find(key);
    if (it != cache->end()) return *it;
    QRawFont& own = RawFont(path, pixels);
    QRawFont chosen = own;
    if (own.isValid()) {
        if (!registered->contains(file)) {
            // The installed fonts are listed first: the toolkit lists them
            // when its font database is first asked, and a face listed
            // later under the same family and style replaces one listed
            // before. Added before that listing, the file would lose to
            // another file of its family (a second version of the face, a
            // copy in the user's fonts) and its text be drawn as outlines.
            if (registered->isEmpty()) QFontDatabase::families();
            registered->insert(file);
            QFontDatabase::addApplicationFont(file);
        }
        QFont font(own.familyName());
        font.setStyleName(own.styleName());
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
        font.setHintingPreference(QFont::PreferNoHinting);
        QRawFont known = QRawFont::fromFont(font);
        if (known.isValid()) {
            known.setPixelSize(pixels);
            // The same face: the glyph indexes of the file apply.
            if (known.fontTable("head") == own.fontTable("head") && known.fontTable("maxp") == own.fontTable("maxp"))
                chosen = known;
        }
    }
    return *cache->insert(key, chosen);
}

// The run's glyphs at their pen positions from origin (in units before the
// horizontal scale), leaving out those without a glyph of their own.
QGlyphRun GlyphRun(const QRawFont& raw, const std::vector<Word>& glyphs, const std::vector<int>& advances,
                   const std::vector<bool>& skip, double hs, QPointF origin) {
    QVector<quint32> indexes;
    QVector<QPointF> positions;
    int pen = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (!skip[i]) {
            indexes.push_back(glyphs[i]);
            positions.push_back(origin + QPointF(pen / hs, 0));
        }
        pen += advances[i];
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

// The glyphs of a run one face draws: the font's own face or a face that
// stands in for characters it lacks.
struct TFacePart {
    TFontGlyphSource src;
    std::vector<bool> skip;  // the glyphs of the run this face does not draw
};

// Where a run goes and what it looks like, worked out from the DC.
struct RunPlace {
    int left = 0;
    int baseline = 0;
    int width = 0;
    TFontGlyphSource src;  // of the font's own face: lines and stretch
    std::vector<TFacePart> parts;
    TEXTMETRIC tm{};
    double hs = 1.0;
};

// Splits a run by the faces that draw its glyphs.
bool SplitByFace(HFONT font, const std::vector<Byte>& faces, const std::vector<bool>& skip, RunPlace& at) {
    Byte last = 0;
    for (Byte face : faces) last = std::max(last, face);
    for (Integer face = 0; face <= last; ++face) {
        TFacePart part;
        part.skip = skip;
        bool any = false;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (faces[i] != face) part.skip[i] = true;
            any = any || !part.skip[i];
        }
        if (!any) continue;
        if (!GetFontGlyphSource(font, part.src, face)) return false;
        at.parts.push_back(std::move(part));
    }
    return true;
}

// The painter of a printer page keeps its clip and pen between runs: the
// PDF writer repeats the clip path and the graphics state whenever they
// are set again, which on a line of short runs outweighs the glyphs. Runs are placed by their glyph positions, not by a transform,
// unless they are stretched or slanted.
bool DrawRunOnPage(DCObj& d, UINT options, const RECT* rect, const RunPlace& at, const std::vector<Word>& glyphs,
                   const std::vector<int>& advances, const std::vector<bool>& skip) {
    QPainter* page = PrinterPagePainter(*d.printer);
    if (page == nullptr) return false;
    QPainter& p = *page;
    const DCState& st = d.state;
    const QPoint org(st.viewportOrg.x, st.viewportOrg.y);
    const RECT area = PrinterPrintableRect(*d.printer);
    QRegion clip(area.left, area.top, area.right - area.left, area.bottom - area.top);
    if (d.painting) {
        QRegion pc;
        for (const RECT& r : d.paintClip) pc += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        clip &= pc;
    }
    if (st.hasClip) {
        QRegion c;
        for (const RECT& r : st.clip) c += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        clip &= c;
    }
    const QRect box = rect != nullptr ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                                      : QRect();
    if (rect != nullptr && (options & ETO_CLIPPED)) clip &= box.translated(org);
    if (!p.hasClipping() || p.clipRegion() != clip) p.setClipRegion(clip);
    const QColor bk(GetRValue(st.bkColor), GetGValue(st.bkColor), GetBValue(st.bkColor));
    if (rect != nullptr && (options & ETO_OPAQUE)) p.fillRect(box.translated(org), bk);
    else if (st.bkMode == OPAQUE)
        p.fillRect(QRect(at.left, at.baseline - at.tm.tmAscent, at.width, at.tm.tmHeight).translated(org), bk);
    const QColor fg(GetRValue(st.textColor), GetGValue(st.textColor), GetBValue(st.textColor));
    p.setPen(fg);
    for (const TFacePart& part : at.parts) {
        const QRawFont& raw = PrinterRawFont(part.src.FilePath, part.src.PixelsPerEm);
        if (!raw.isValid()) continue;
        if (at.hs == 1.0 && !part.src.SyntheticItalic) {
            const QGlyphRun run = GlyphRun(raw, glyphs, advances, part.skip, 1.0, QPointF(org + QPoint(at.left, at.baseline)));
            p.drawGlyphRun(QPointF(0, 0), run);
            if (part.src.SyntheticBold) p.drawGlyphRun(QPointF(1, 0), run);
        } else {
            const QTransform base = p.transform();
            QTransform t;
            t.translate(org.x() + at.left, org.y() + at.baseline);
            if (part.src.SyntheticItalic) t.shear(-0.2, 0);
            t.scale(at.hs, 1);
            p.setTransform(t, true);
            const QGlyphRun run = GlyphRun(raw, glyphs, advances, part.skip, at.hs, QPointF(0, 0));
            p.drawGlyphRun(QPointF(0, 0), run);
            if (part.src.SyntheticBold) p.drawGlyphRun(QPointF(1 / at.hs, 0), run);
            p.setTransform(base);
        }
    }
    if (at.src.Underline)
        p.fillRect(QRect(at.left, at.baseline + at.src.UnderlinePosition, at.width,
                         std::max(at.src.UnderlineThickness, 1)).translated(org), fg);
    if (at.src.StrikeOut)
        p.fillRect(QRect(at.left, at.baseline - at.src.StrikeoutPosition, at.width,
                         std::max(at.src.StrikeoutThickness, 1)).translated(org), fg);
    return true;
}

bool DrawRun(HDC dc, int x, int y, UINT options, const RECT* rect, const std::vector<Word>& glyphs,
             const std::vector<int>& advances, const std::vector<Byte>& faces, const std::vector<bool>& skip) {
    DCObj* d = FindDC(dc);
    if (d == nullptr) return false;
    HFONT font = FontOf(dc);
    RunPlace at;
    if (font == 0 || !GetFontGlyphSource(font, at.src) || !GetFontTextMetrics(font, at.tm) ||
        !SplitByFace(font, faces, skip, at))
        return false;
    const TFontGlyphSource& src = at.src;
    const TEXTMETRIC& tm = at.tm;
    for (int a : advances) at.width += a;
    const int width = at.width;
    DCState& st = d->state;
    if ((st.textAlign & TA_UPDATECP) != 0) {
        x = st.penPos.x;
        y = st.penPos.y;
    }
    int left = x;
    if ((st.textAlign & TA_CENTER) == TA_CENTER) left = x - width / 2;
    else if (st.textAlign & TA_RIGHT) left = x - width;
    int baseline = y + tm.tmAscent;
    if ((st.textAlign & TA_BASELINE) == TA_BASELINE) baseline = y;
    else if (st.textAlign & TA_BOTTOM) baseline = y - tm.tmDescent;
    if ((st.textAlign & TA_UPDATECP) != 0) st.penPos.x = left + width;
    at.left = left;
    at.baseline = baseline;
    at.hs = src.HorizontalScale > 0 ? src.HorizontalScale : 1.0;
    // A printer page takes the glyphs as text.
    if (d->printer) return DrawRunOnPage(*d, options, rect, at, glyphs, advances, skip);

    Surface* s = nullptr;
    if (d->window != 0) {
        if (WindowObj* w = FindWindowObj(d->window)) s = &w->surface;
    } else if (BitmapObj* b = FindBitmap(d->bitmap)) {
        s = &b->surface;
    }
    if (s == nullptr || s->width <= 0 || s->height <= 0) return false;
    QImage image = SurfaceImage(*s);
    QRegion clip(0, 0, s->width, s->height);
    {
        QPainter p(&image);
        if (d->painting) {
            QRegion pc;
            for (const RECT& r : d->paintClip) pc += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            clip &= pc;
        }
        if (st.hasClip) {
            QRegion c;
            for (const RECT& r : st.clip) c += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            clip &= c;
        }
        p.setClipRegion(clip);
        p.translate(st.viewportOrg.x, st.viewportOrg.y);
        QColor bk(GetRValue(st.bkColor), GetGValue(st.bkColor), GetBValue(st.bkColor));
        if (rect != nullptr && (options & ETO_OPAQUE))
            p.fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), bk);
        if (rect != nullptr && (options & ETO_CLIPPED))
            p.setClipRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                          Qt::IntersectClip);
        if (st.bkMode == OPAQUE && !(rect != nullptr && (options & ETO_OPAQUE)))
            p.fillRect(QRect(left, baseline - tm.tmAscent, width, tm.tmHeight), bk);
        QColor fg(GetRValue(st.textColor), GetGValue(st.textColor), GetBValue(st.textColor));
        p.setPen(fg);
        for (const TFacePart& part : at.parts) {
            QRawFont& raw = RawFont(part.src.FilePath, part.src.PixelsPerEm);
            if (!raw.isValid()) continue;
            const double hs = at.hs;
            const QGlyphRun run = GlyphRun(raw, glyphs, advances, part.skip, hs, QPointF(0, 0));
            QTransform t;
            t.translate(left, baseline);
            if (part.src.SyntheticItalic) t.shear(-0.2, 0);
            t.scale(hs, 1);
            p.setTransform(t, true);
            p.drawGlyphRun(QPointF(0, 0), run);
            if (part.src.SyntheticBold) p.drawGlyphRun(QPointF(1 / hs, 0), run);
            p.setTransform(QTransform::fromTranslate(st.viewportOrg.x, st.viewportOrg.y));
        }
        if (src.Underline)
            p.fillRect(QRect(left, baseline + src.UnderlinePosition, width, std::max(src.UnderlineThickness, 1)), fg);
        if (src.StrikeOut)
            p.fillRect(QRect(left, baseline - src.StrikeoutPosition, width, std::max(src.StrikeoutThickness, 1)), fg);
    }
    StoreImage(*s, image);
    if (d->window != 0)
        if (WindowObj* w = FindWindowObj(d->window)) RefreshNative(*w);
    return true;
}

}  // namespace

}  // namespace qrv::gui

using namespace qrv::gui;

UINT SetTextAlign(HDC dc, UINT align) {
    DCObj* d = FindDC(dc);
    return d ? std::exchange(d->state.textAlign, align) : 0xFFFFFFFF;
}

UINT GetTextAlign(HDC dc) {
    DCObj* d = FindDC(dc);
    return d ? d->state.textAlign : 0;
}

bool GetTextMetrics(HDC dc, TEXTMETRIC& metrics) {
    Measure m(dc);
    return m.ok() && m.ic().GetTextMetrics(metrics);
}

AnsiString GetTextFace(HDC dc) {
    Measure m(dc);
    return m.ok() ? m.ic().GetTextFace() : AnsiString();
}

bool GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE& size) {
    Measure m(dc);
    Integer cx = 0, cy = 0;
    if (!m.ok() || !m.ic().GetTextExtentPoint32(AnsiString(text, std::max(length, 0)), cx, cy)) return false;
    size = SIZE{cx, cy};
    return true;
}

bool GetTextExtentPoint32W(HDC dc, const WideChar* text, int length, SIZE& size) {
    Measure m(dc);
    Integer cx = 0, cy = 0;
    if (!m.ok() || !m.ic().GetTextExtentPoint32W(WideString(text, std::max(length, 0)), cx, cy)) return false;
    size = SIZE{cx, cy};
    return true;
}

int TextWidthW(HDC dc, const WideString& text) {
    SIZE size{0, 0};
    return GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), size) ? size.cx : 0;
}

bool GetCharWidth32(HDC dc, UINT first, UINT last, int* widths) {
    Measure m(dc);
    return m.ok() && m.ic().GetCharWidth32(first, last, widths);
}

bool GetCharWidth32W(HDC dc, UINT first, UINT last, int* widths) {
    Measure m(dc);
    return m.ok() && m.ic().GetCharWidth32W(first, last, widths);
}

bool GetCharABCWidthsW(HDC dc, WideChar ch, ABC& abc) {
    Measure m(dc);
    return m.ok() && m.ic().GetCharABCWidthsW(ch, abc);
}

DWORD GetKerningPairs(HDC dc, DWORD count, KERNINGPAIR* pairs) {
    Measure m(dc);
    return m.ok() ? m.ic().GetKerningPairs(count, pairs) : 0;
}

bool ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, int length,
                const int* dx) {
    HFONT font = FontOf(dc);
    if (font == 0 || length < 0) return false;
    std::vector<Word> glyphs(length);
    std::vector<int> advances(length);
    std::vector<Byte> faces(length);
    if (length > 0 && !GetFontGlyphs(font, text, length, glyphs.data(), advances.data(), faces.data())) return false;
    if (dx != nullptr) std::copy(dx, dx + length, advances.begin());
    return DrawRun(dc, x, y, options, rect, glyphs, advances, faces, std::vector<bool>(length, false));
}

bool ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WideChar* text, int length,
                 const int* dx) {
    HFONT font = FontOf(dc);
    if (font == 0 || length < 0) return false;
    std::vector<Word> glyphs(length);
    std::vector<int> advances(length);
    std::vector<Byte> faces(length);
    if (length > 0 && !GetFontGlyphsW(font, text, length, glyphs.data(), advances.data(), faces.data())) return false;
    if (dx != nullptr) std::copy(dx, dx + length, advances.begin());
    std::vector<bool> skip(length, false);
    for (int i = 1; i < length; ++i)  // the low half of a surrogate pair has no glyph of its own
        skip[i] = text[i] >= 0xDC00 && text[i] < 0xE000 && text[i - 1] >= 0xD800 && text[i - 1] < 0xDC00;
    return DrawRun(dc, x, y, options, rect, glyphs, advances, faces, skip);
}

bool TextOut(HDC dc, int x, int y, const char* text, int length) {
    return ExtTextOut(dc, x, y, 0, nullptr, text, length, nullptr);
}

bool TextOutW(HDC dc, int x, int y, const WideChar* text, int length) {
    return ExtTextOutW(dc, x, y, 0, nullptr, text, length, nullptr);
}
