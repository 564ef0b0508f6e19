#include "pictures/PNG.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "pictures/PictureLimits.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MulDiv.h"

namespace qrv {
namespace {

constexpr Byte kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

constexpr LongWord TypeCode(const char (&t)[5]) {
    return (LongWord(Byte(t[0])) << 24) | (LongWord(Byte(t[1])) << 16) | (LongWord(Byte(t[2])) << 8) |
           LongWord(Byte(t[3]));
}

constexpr LongWord kIHDR = TypeCode("IHDR");
constexpr LongWord kPLTE = TypeCode("PLTE");
constexpr LongWord kIDAT = TypeCode("IDAT");
constexpr LongWord kIEND = TypeCode("IEND");
constexpr LongWord kGAMA = TypeCode("gAMA");
constexpr LongWord kTRNS = TypeCode("tRNS");

LongWord ReadBE32(const Byte* p) {
    return (LongWord(p[0]) << 24) | (LongWord(p[1]) << 16) | (LongWord(p[2]) << 8) | LongWord(p[3]);
}

void PutBE32(std::vector<Byte>& out, LongWord v) {
    out.push_back(Byte(v >> 24));
    out.push_back(Byte(v >> 16));
    out.push_back(Byte(v >> 8));
    out.push_back(Byte(v));
}

// The picture parameters of the IHDR chunk.
struct Header {
    LongWord width = 0;
    LongWord height = 0;
    int depth = 0;
    int colorType = 0;
    int interlace = 0;
};

// Pulls the inflated image data a row at a time. Bytes the compressed data
// does not reach read as zero; damaged compressed data aborts the load.
class Inflater {
public:
    explicit Inflater(const std::vector<Byte>& data) {
        z_.next_in = const_cast<Bytef*>(data.data());
        z_.avail_in = uInt(data.size());
        if (inflateInit(&z_) != Z_OK) throw EOutOfMemory();
    }
    ~Inflater() { inflateEnd(&z_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    void Read(Byte* out, std::size_t count) {
        z_.next_out = out;
        z_.avail_out = uInt(count);
        while (z_.avail_out > 0 && !ended_) {
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                ended_ = true;
            } else if (rc == Z_BUF_ERROR) {
                ended_ = true;  // compressed data exhausted
            } else if (rc != Z_OK) {
                Abort();
            }
        }
        if (z_.avail_out > 0) std::memset(z_.next_out, 0, z_.avail_out);
    }

private:
    z_stream z_{};
    bool ended_ = false;
};

int PaethPredictor(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

// Undoes the filter of one row in place; prior is the row above (zeros for
// the first row of a picture or pass).
void Unfilter(int filter, Byte* row, const Byte* prior, std::size_t length, std::size_t left) {
    switch (filter) {
        case 0: break;
        case 1:
            for (std::size_t i = left; i < length; ++i) row[i] = Byte(row[i] + row[i - left]);
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i) row[i] = Byte(row[i] + prior[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < length; ++i) {
                const int a = i >= left ? row[i - left] : 0;
                row[i] = Byte(row[i] + ((a + prior[i]) >> 1));
            }
            break;
        case 4:
            for (std::size_t i = 0; i < length; ++i) {
                const int a = i >= left ? row[i - left] : 0;
                const int c = i >= left ? prior[i - left] : 0;
                row[i] = Byte(row[i] + PaethPredictor(a, prior[i], c));
            }
            break;
        default: Abort();
    }
}

// A colour value blended over the background's value with the given alpha.
Byte Over(int value, int under, int alpha) { return Byte((alpha * value + under * (255 - alpha)) / 255); }

class Decoder {
public:
    // plte and trns are the data of those chunks, null when absent.
    Decoder(TBitmap& bitmap, const Header& h, const std::vector<Byte>* plte, const std::vector<Byte>* trns,
            const Byte* gamma, COLORREF background)
        : bitmap_(bitmap), h_(h), plte_(plte), trns_(trns), gamma_(gamma),
          back_{static_cast<Byte>(GetRValue(background)), static_cast<Byte>(GetGValue(background)),
                static_cast<Byte>(GetBValue(background))} {}

    void Decode(const std::vector<Byte>& data) {
        CheckFormat();
        // Deflate makes at most 1032 bytes of one compressed byte: a picture
        // more than the image data could describe is refused before its
        // memory is allocated. Shorter data leaves the missing rows zero.
        if (FilteredBytes() > (UInt64(data.size()) + 1) * 1032) Abort();
        try {
            SetUpBitmap();
            Inflater in(data);
            for (const Pass& p : Passes()) DecodePass(in, p[0], p[1], p[2], p[3]);
        } catch (const std::bad_alloc&) {
            Abort();
        }
    }

private:
    // A pass as first row, first column, row and column increments: one
    // pass over everything, or the seven of Adam7.
    using Pass = std::array<std::size_t, 4>;
    static constexpr std::array<Pass, 1> kWhole{{{0, 0, 1, 1}}};
    static constexpr std::array<Pass, 7> kAdam7{
        {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4}, {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}}};
    std::span<const Pass> Passes() const {
        return h_.interlace == 0 ? std::span<const Pass>(kWhole) : std::span<const Pass>(kAdam7);
    }

    // The bytes of filtered rows (filter byte included) the picture needs.
    UInt64 FilteredBytes() const {
        UInt64 total = 0;
        for (const Pass& p : Passes()) {
            if (h_.width <= p[1] || h_.height <= p[0]) continue;
            const UInt64 rows = (h_.height - p[0] + p[2] - 1) / p[2];
            total += rows * (RowBytesFor((h_.width - p[1] + p[3] - 1) / p[3]) + 1);
        }
        return total;
    }

    Byte G(Byte v) const { return gamma_ ? gamma_[v] : v; }

    // Grey with alpha stays an index into the grey ramp over a grey.
    bool GreyBackground() const { return back_[0] == back_[1] && back_[1] == back_[2]; }

    // Colour types and depths the format allows; anything else is refused.
    void CheckFormat() const {
        const int d = h_.depth;
        bool ok = false;
        switch (h_.colorType) {
            case 0: ok = d == 1 || d == 2 || d == 4 || d == 8 || d == 16; break;
            case 3: ok = d == 1 || d == 2 || d == 4 || d == 8; break;
            case 2:
            case 4:
            case 6: ok = d == 8 || d == 16; break;
            default: break;
        }
        if (!ok || (h_.interlace != 0 && h_.interlace != 1)) Abort();
        if (h_.width == 0 || h_.height == 0 || h_.width > 0x7FFFFFFFu || h_.height > 0x7FFFFFFFu) Abort();
    }

    int Channels() const {
        switch (h_.colorType) {
            case 2: return 3;
            case 4: return 2;
            case 6: return 4;
            default: return 1;
        }
    }

    std::size_t LeftDistance() const {
        return h_.colorType == 0 || h_.colorType == 3 ? 1 : std::size_t(Channels() * h_.depth / 8);
    }

    std::size_t RowBytesFor(std::size_t width) const {
        return (width * std::size_t(Channels()) * std::size_t(h_.depth) + 7) / 8;
    }

    void SetUpBitmap() {
        TPixelFormat format;
        int bits;
        if (h_.colorType == 2 || h_.colorType == 6 || (h_.colorType == 4 && !GreyBackground())) {
            format = TPixelFormat::pf24bit, bits = 24;
        } else if (h_.colorType == 4 || h_.depth >= 8) {
            format = TPixelFormat::pf8bit, bits = 8;
        } else if (h_.depth == 1) {
            format = TPixelFormat::pf1bit, bits = 1;
        } else {
            format = TPixelFormat::pf4bit, bits = 4;
        }
        const Int64 stride = PaddedRowBytes(h_.width, bits);
        if (stride * Int64(h_.height) > MaxPictureBytes) Abort();
        bitmap_.SetSize(0, 0);
        bitmap_.SetPixelFormat(format);
        try {
            bitmap_.SetSize(int(h_.width), int(h_.height));
        } catch (const std::bad_alloc&) {
            Abort();
        }
        if (bitmap_.Width() != int(h_.width) || bitmap_.Height() != int(h_.height)) Abort();
        if (bits < 24) bitmap_.SetPalette(BuildPalette(1 << bits));
        for (int y = 0; y < bitmap_.Height(); ++y)
            std::memset(bitmap_.ScanLine(y), 0, std::size_t(bitmap_.RowBytes()));
    }

    std::vector<RGBQUAD> BuildPalette(int size) const {
        std::vector<RGBQUAD> pal(std::size_t(size), RGBQUAD{0, 0, 0, 0});
        std::size_t count = 0;
        if (h_.colorType == 3) {
            if (plte_ == nullptr || plte_->size() % 3 != 0) Abort();
            count = std::min(plte_->size() / 3, pal.size());
            for (std::size_t i = 0; i < count; ++i) {
                Byte r = G((*plte_)[3 * i]), g = G((*plte_)[3 * i + 1]), b = G((*plte_)[3 * i + 2]);
                if (trns_ != nullptr && i < trns_->size()) {
                    const int a = (*trns_)[i];
                    r = Over(r, back_[0], a), g = Over(g, back_[1], a), b = Over(b, back_[2], a);
                }
                pal[i] = RGBQUAD{b, g, r, 0};
            }
        } else {
            // The grey ramp; the flag 4 marks entries not to be collapsed.
            const int n = h_.depth == 16 || h_.colorType == 4 ? 256 : 1 << h_.depth;
            count = std::size_t(n);
            for (int k = 0; k < n; ++k) {
                const Byte v = G(Byte(MulDiv(k, 255, n - 1)));
                pal[std::size_t(k)] = RGBQUAD{v, v, v, 4};
            }
        }
        // Depth 2 is shown as 4-bit pixels 0, 5, 10, 15, which the repeated
        // entries map back onto entries 0 to 3.
        if (h_.depth == 2 && count < 16)
            for (std::size_t i = 4; i < 16; ++i) pal[i] = pal[i % 4];
        return pal;
    }

    static void SetNibble(Byte* row, std::size_t x, int value) {
        Byte& b = row[x / 2];
        if (x % 2 == 0)
            b = Byte((b & 0x0F) | (value << 4));
        else
            b = Byte((b & 0xF0) | (value & 0x0F));
    }

    static void SetBit(Byte* row, std::size_t x, int value) {
        const Byte mask = Byte(0x80 >> (x % 8));
        if (value)
            row[x / 8] |= mask;
        else
            row[x / 8] = Byte(row[x / 8] & ~mask);
    }

    // The k-th sample value (of a single-channel row) at depths below 8.
    static int SmallSample(const Byte* row, std::size_t k, int depth) {
        const std::size_t bit = k * std::size_t(depth);
        const int shift = 8 - depth - int(bit % 8);
        return (row[bit / 8] >> shift) & ((1 << depth) - 1);
    }

    // Puts the converted pixels of one stored row into picture row y, pixel k
    // going to column c0 + k * dc.
    void PlaceRow(const Byte* row, std::size_t count, int y, std::size_t c0, std::size_t dc) {
        auto* out = static_cast<Byte*>(bitmap_.ScanLine(y));
        const std::size_t step = std::size_t(h_.depth / 8);  // bytes per sample at depths 8 and 16
        switch (h_.colorType) {
            case 0:
            case 3:
                if (h_.depth >= 8) {
                    for (std::size_t k = 0; k < count; ++k) out[c0 + k * dc] = row[k * step];
                } else {
                    for (std::size_t k = 0; k < count; ++k) {
                        const int v = SmallSample(row, k, h_.depth);
                        const std::size_t x = c0 + k * dc;
                        if (h_.depth == 1)
                            SetBit(out, x, v);
                        else
                            SetNibble(out, x, h_.depth == 2 ? v * 5 : v);
                    }
                }
                break;
            case 4:
                // Grey over the background with the pixel's alpha, as colour
                // pixels with alpha are shown: an index into the grey ramp,
                // or colours over a background that is no grey.
                for (std::size_t k = 0; k < count; ++k) {
                    const int v = row[2 * k * step], a = row[(2 * k + 1) * step];
                    if (GreyBackground()) {
                        out[c0 + k * dc] = Over(v, back_[0], a);
                    } else {
                        Byte* d = out + 3 * (c0 + k * dc);
                        const Byte grey = G(Byte(v));
                        d[0] = Over(grey, back_[2], a), d[1] = Over(grey, back_[1], a), d[2] = Over(grey, back_[0], a);
                    }
                }
                break;
            default: {
                const std::size_t px = std::size_t(Channels()) * step;
                for (std::size_t k = 0; k < count; ++k) {
                    const Byte* s = row + k * px;
                    Byte r = G(s[0]), g = G(s[step]), b = G(s[2 * step]);
                    if (h_.colorType == 6) {
                        const int a = s[3 * step];
                        r = Over(r, back_[0], a), g = Over(g, back_[1], a), b = Over(b, back_[2], a);
                    }
                    Byte* d = out + 3 * (c0 + k * dc);
                    d[0] = b, d[1] = g, d[2] = r;
                }
                break;
            }
        }
    }

    void DecodePass(Inflater& in, std::size_t r0, std::size_t c0, std::size_t dr, std::size_t dc) {
        const std::size_t width = h_.width, height = h_.height;
        if (width <= c0 || height <= r0) return;  // an empty pass stores nothing
        const std::size_t passWidth = (width - c0 + dc - 1) / dc;
        const std::size_t rowBytes = RowBytesFor(passWidth);
        std::vector<Byte> current(rowBytes + 1, 0), prior(rowBytes + 1, 0);
        for (std::size_t y = r0; y < height; y += dr) {
            in.Read(current.data(), rowBytes + 1);
            Unfilter(current[0], current.data() + 1, prior.data() + 1, rowBytes, LeftDistance());
            PlaceRow(current.data() + 1, passWidth, int(y), c0, dc);
            std::swap(current, prior);
        }
    }

    TBitmap& bitmap_;
    const Header& h_;
    const std::vector<Byte>* plte_;
    const std::vector<Byte>* trns_;
    const Byte* gamma_;
    // The background's red, green and blue.
    const std::array<Byte, 3> back_;
};

// Writing ---------------------------------------------------------------

// The number of places in the row where a run of five equal bytes ends.
int RunScore(const std::vector<Byte>& row) {
    int score = 0;
    for (std::size_t i = 4; i < row.size(); ++i)
        if (row[i - 4] == row[i] && row[i - 3] == row[i] && row[i - 2] == row[i] && row[i - 1] == row[i]) ++score;
    return score;
}

// Compresses the rows at level 9, each preceded by its filter type.
class RowCompressor {
public:
    RowCompressor() {
        if (deflateInit(&z_, 9) != Z_OK) throw EOutOfMemory();
    }
    ~RowCompressor() { deflateEnd(&z_); }
    RowCompressor(const RowCompressor&) = delete;
    RowCompressor& operator=(const RowCompressor&) = delete;

    void Add(const Byte* data, std::size_t size) { Run(data, size, Z_NO_FLUSH); }
    std::vector<Byte> Finish() {
        Run(nullptr, 0, Z_FINISH);
        return std::move(out_);
    }

private:
    void Run(const Byte* data, std::size_t size, int flush) {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = uInt(size);
        Byte buffer[16384];
        int rc;
        do {
            z_.next_out = buffer;
            z_.avail_out = sizeof buffer;
            rc = deflate(&z_, flush);
            out_.insert(out_.end(), buffer, buffer + (sizeof buffer - z_.avail_out));
        } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }

    z_stream z_{};
    std::vector<Byte> out_;
};

std::vector<Byte> EncodeRows(TBitmap& bitmap, std::size_t rowBytes, std::size_t left) {
    RowCompressor zip;
    const bool rgb = bitmap.PixelFormat() == TPixelFormat::pf24bit;
    std::vector<Byte> raw(rowBytes), prior(rowBytes, 0), sub(rowBytes), avg(rowBytes), paeth(rowBytes);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto* src = static_cast<const Byte*>(bitmap.ScanLine(y));
        if (rgb) {
            for (std::size_t i = 0; i + 2 < rowBytes; i += 3) raw[i] = src[i + 2], raw[i + 1] = src[i + 1], raw[i + 2] = src[i];
        } else {
            std::memcpy(raw.data(), src, rowBytes);
        }
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= left ? raw[i - left] : 0;
            const int c = i >= left ? prior[i - left] : 0;
            sub[i] = Byte(raw[i] - a);
            avg[i] = Byte(raw[i] - ((a + prior[i]) >> 1));
            paeth[i] = Byte(raw[i] - PaethPredictor(a, prior[i], c));
        }
        // None first, then Sub, Average and Paeth; only a strictly higher
        // score replaces the choice. Up is never tried.
        const std::vector<Byte>* chosen = &raw;
        Byte type = 0;
        int best = RunScore(raw);
        const std::pair<Byte, const std::vector<Byte>*> candidates[] = {{1, &sub}, {3, &avg}, {4, &paeth}};
        for (const auto& [t, row] : candidates) {
            const int score = RunScore(*row);
            if (score > best) best = score, type = t, chosen = row;
        }
        zip.Add(&type, 1);
        zip.Add(chosen->data(), rowBytes);
        std::swap(raw, prior);
    }
    return zip.Finish();
}

// The chunks -----------------------------------------------------------

class TChunkList;

// One chunk of a PNG stream while a picture is read or written: its type
// and its data bytes (without length, type and CRC).
class TChunk {
public:
    TChunk(TChunkList& list, LongWord type) : List(list), Type(type) {}
    virtual ~TChunk() = default;
    TChunk(const TChunk&) = delete;
    TChunk& operator=(const TChunk&) = delete;

    // Called for every chunk, in list order, once the whole stream is read.
    virtual void Apply() {}
    // Writes length, type, data and the CRC of type and data.
    virtual void WriteChunk(TStream& stream) {
        std::vector<Byte> out;
        out.reserve(Data.size() + 12);
        PutBE32(out, LongWord(Data.size()));
        PutBE32(out, Type);
        out.insert(out.end(), Data.begin(), Data.end());
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + 4, uInt(Data.size() + 4));
        PutBE32(out, LongWord(crc));
        stream.WriteBuffer(out.data(), Integer(out.size()));
    }

    TChunkList& List;
    const LongWord Type;
    std::vector<Byte> Data;
};

class TChunkIHDR : public TChunk {
public:
    explicit TChunkIHDR(TChunkList& list) : TChunk(list, kIHDR) { Data.assign(13, 0); }
    LongWord Width() const { return ReadBE32(Data.data()); }
    LongWord Height() const { return ReadBE32(Data.data() + 4); }
    void SetSize(LongWord width, LongWord height) {
        std::vector<Byte> v;
        PutBE32(v, width);
        PutBE32(v, height);
        std::copy(v.begin(), v.end(), Data.begin());
    }
    Header Parameters() const {
        return Header{Width(), Height(), Data[8], Data[9], Data[12]};
    }
    void WriteChunk(TStream& stream) override;
};

class TChunkPLTE : public TChunk {
public:
    explicit TChunkPLTE(TChunkList& list) : TChunk(list, kPLTE) {}
    void WriteChunk(TStream& stream) override;
};

class TChunkIDAT : public TChunk {
public:
    explicit TChunkIDAT(TChunkList& list) : TChunk(list, kIDAT) {}
    void Apply() override;
    void WriteChunk(TStream& stream) override;
};

class TChunkGAMA : public TChunk {
public:
    // The value 1 until data is read over it.
    explicit TChunkGAMA(TChunkList& list) : TChunk(list, kGAMA) { Data = {0, 0, 0, 1}; }
    // Fills the table that maps an 8-bit sample to its corrected value. A
    // value of 0 (an infinite exponent) or a short chunk builds no table.
    void Apply() override {
        if (Data.size() < 4 || ReadBE32(Data.data()) == 0) return;
        const double exponent = 1.0 / (ReadBE32(Data.data()) * 0.00001 * 2.2);
        for (int i = 0; i < 256; ++i) Table[std::size_t(i)] = Byte(std::lround(255.0 * std::pow(i / 255.0, exponent)));
        Ready = true;
    }
    std::array<Byte, 256> Table{};
    bool Ready = false;
};

class TChunkTRNS : public TChunk {
public:
    explicit TChunkTRNS(TChunkList& list) : TChunk(list, kTRNS) {}
};

class TChunkIEND : public TChunk {
public:
    explicit TChunkIEND(TChunkList& list) : TChunk(list, kIEND) {}
};

// The registry of the chunk types kept, in lookup order.
struct TChunkClass {
    LongWord type;
    std::unique_ptr<TChunk> (*create)(TChunkList&);
};

template <typename T>
std::unique_ptr<TChunk> CreateChunk(TChunkList& list) {
    return std::make_unique<T>(list);
}

const TChunkClass TChunkClasses[] = {{kIEND, CreateChunk<TChunkIEND>}, {kIHDR, CreateChunk<TChunkIHDR>},
                                     {kGAMA, CreateChunk<TChunkGAMA>}, {kIDAT, CreateChunk<TChunkIDAT>},
                                     {kPLTE, CreateChunk<TChunkPLTE>}, {kTRNS, CreateChunk<TChunkTRNS>}};

// The chunks of one picture during one load or one save, in file order.
class TChunkList {
public:
    explicit TChunkList(TPNGImage& image) : Image(image) {}

    TChunk& Add(std::unique_ptr<TChunk> chunk) {
        chunks_.push_back(std::move(chunk));
        return *chunks_.back();
    }
    template <typename T>
    T& Create() {
        return static_cast<T&>(Add(std::make_unique<T>(*this)));
    }
    template <typename T>
    T* FindLast() const {
        for (auto it = chunks_.rbegin(); it != chunks_.rend(); ++it)
            if (auto* c = dynamic_cast<T*>(it->get())) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<TChunk>>& Chunks() const { return chunks_; }
    // The picture parameters: the first chunk is always the IHDR chunk.
    Header Parameters() const { return static_cast<const TChunkIHDR&>(*chunks_.front()).Parameters(); }

    // Reads one chunk; false once the IEND chunk is read. All IDAT data is
    // gathered into the first IDAT chunk.
    bool ReadChunk(TStream& stream) {
        const Int64 size = stream.Size();
        Byte head[8];
        stream.ReadBuffer(head, 8);
        const LongWord length = ReadBE32(head);
        const LongWord type = ReadBE32(head + 4);
        const Int64 left = size - stream.Position();
        if (length > 0x7FFFFFFFu || Int64(length) > left) throw EReadError();
        const TChunkClass* kind = nullptr;
        for (const TChunkClass& c : TChunkClasses)
            if (c.type == type) {
                kind = &c;
                break;
            }
        if (kind == nullptr) {
            stream.Seek(std::min<Int64>(Int64(length) + 4, left), soCurrent);
            return true;
        }
        std::unique_ptr<TChunk> chunk = kind->create(*this);
        if (length > 0) {
            chunk->Data.resize(length);
            stream.ReadBuffer(chunk->Data.data(), Integer(length));
        }
        // The CRC is not checked; a stream cut inside it just ends.
        stream.Seek(std::min<Int64>(4, size - stream.Position()), soCurrent);
        if (type == kIDAT) {
            if (TChunkIDAT* first = FindLast<TChunkIDAT>()) {
                first->Data.insert(first->Data.end(), chunk->Data.begin(), chunk->Data.end());
                return true;
            }
        }
        Add(std::move(chunk));
        return type != kIEND;
    }

    TPNGImage& Image;

private:
    std::vector<std::unique_ptr<TChunk>> chunks_;
};

void TChunkIHDR::WriteChunk(TStream& stream) {
    TPNGImage& image = List.Image;
    const TPixelFormat f = image.PixelFormat();
    const bool indexed = f == TPixelFormat::pf1bit || f == TPixelFormat::pf4bit || f == TPixelFormat::pf8bit;
    SetSize(LongWord(image.Width()), LongWord(image.Height()));
    Data[8] = Byte(indexed ? image.BitsPerPixel() : 8);
    Data[9] = indexed ? 3 : 2;
    Data[10] = Data[11] = Data[12] = 0;
    TChunk::WriteChunk(stream);
}

void TChunkPLTE::WriteChunk(TStream& stream) {
    const std::vector<RGBQUAD> palette = List.Image.Palette();
    if (palette.empty()) return;  // a picture without a palette has no PLTE chunk
    Data.clear();
    for (const RGBQUAD& q : palette) Data.insert(Data.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
    TChunk::WriteChunk(stream);
}

void TChunkIDAT::Apply() {
    const TChunkPLTE* plte = List.FindLast<TChunkPLTE>();
    const TChunkTRNS* trns = List.FindLast<TChunkTRNS>();
    const TChunkGAMA* gama = List.FindLast<TChunkGAMA>();
    const Header h = List.Parameters();
    Decoder(List.Image, h, plte ? &plte->Data : nullptr, trns ? &trns->Data : nullptr,
            gama && gama->Ready ? gama->Table.data() : nullptr, List.Image.Background)
        .Decode(Data);
}

void TChunkIDAT::WriteChunk(TStream& stream) {
    TPNGImage& image = List.Image;
    const bool rgb = image.PixelFormat() == TPixelFormat::pf24bit;
    const std::size_t rowBytes = rgb ? std::size_t(image.Width()) * 3
                                     : (std::size_t(image.Width()) * std::size_t(image.BitsPerPixel()) + 7) / 8;
    Data = EncodeRows(image, rowBytes, rgb ? 3 : 1);
    TChunk::WriteChunk(stream);
}

}  // namespace
}  // namespace qrv

void TPNGImage::LoadFromStream(TStream& stream) {
    using namespace qrv;
    Byte signature[8];
    if (stream.Read(signature, 8) != 8 || std::memcmp(signature, kSignature, 8) != 0) Abort();
    TChunkList list(*this);
    while (stream.Position() < stream.Size() && list.ReadChunk(stream)) {
    }
    const auto& chunks = list.Chunks();
    if (chunks.empty() || chunks.front()->Type != kIHDR || list.FindLast<TChunkIDAT>() == nullptr) Abort();
    if (chunks.front()->Data.size() < 13) Abort();
    // In list order: a gamma table is ready for the image data only when
    // gAMA stands before IDAT, as the format has it.
    for (const auto& chunk : chunks) chunk->Apply();
}

void TPNGImage::SaveToStream(TStream& stream) {
    using namespace qrv;
    const TPixelFormat f = PixelFormat();
    const bool indexed = f == TPixelFormat::pf1bit || f == TPixelFormat::pf4bit || f == TPixelFormat::pf8bit;
    if (!indexed) SetPixelFormat(TPixelFormat::pf24bit);
    stream.WriteBuffer(kSignature, 8);
    TChunkList list(*this);
    list.Create<TChunkIHDR>();
    if (indexed) list.Create<TChunkPLTE>();
    list.Create<TChunkIDAT>();
    list.Create<TChunkIEND>();
    for (const auto& chunk : list.Chunks()) chunk->WriteChunk(stream);
}

void WritePng(TBitmap& bitmap, TStream& stream) {
    TPNGImage png;
    png.SetPixelFormat(bitmap.PixelFormat());
    png.SetSize(bitmap.Width(), bitmap.Height());
    if (bitmap.BitsPerPixel() <= 8) png.SetPalette(bitmap.Palette());
    const std::size_t bytes = static_cast<std::size_t>(std::min(png.RowBytes(), bitmap.RowBytes()));
    for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(png.ScanLine(y), bitmap.ScanLine(y), bytes);
    png.SaveToStream(stream);
}
